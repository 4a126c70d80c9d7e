// Where the updater program comes from: the server table, the server in use,
// the hand-off addresses and the key that signs the updater.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tidemark {

struct UpdaterServer
{
    QString caption; // the menu caption
    QString url;     // the updater program's address
};

// The three servers, in menu order. All addresses are https on the hosts
// fixed at configure time.
const QList<UpdaterServer> &updaterServers();
// The address used while no server has been chosen: that of row 1.
QString fallbackUpdaterUrl();

// The server in use: process-wide, empty at start, never saved.
QString updaterServerUrl();
void setUpdaterServerUrl(const QString &url);

// Sets the server of row index and confirms it with a message box
// ("Success set to Server : " and the caption). An index outside the table
// changes nothing and shows nothing; returns whether it was taken.
bool chooseUpdaterServer(int index);

// The product's link page, line 1 of the hand-off file.
QString linkPageUrl();
// Where the updater fetches the program itself, ending with "/".
QString downloadBaseUrl();

// The maker's Ed25519 public key (32 raw bytes) that the downloaded updater
// must be signed with; empty when the build carries none (or a malformed one).
QByteArray updaterPublicKey();
// Tests use a key pair of their own; std::nullopt returns to the built-in key.
void setUpdaterPublicKeyOverride(std::optional<QByteArray> rawKey);

} // namespace tidemark
