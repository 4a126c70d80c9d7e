/*
 * Holds the updater's sources as process-wide state: a fixed server table built on first use, the
 * chosen address in a file-local string, and an optional key that replaces the build's public key.
 * chooseUpdaterServer is what the menu calls; the updater window reads updaterServerUrl and falls
 * back to row 1 while it is empty.
 */
#include "updater/updaterservers.h"

#include "identity/buildconfig.h"
#include "platform/messageboxes.h"
#include "platform/signature.h"

namespace tidemark {

namespace {
QString g_serverUrl;
std::optional<QByteArray> g_keyOverride;

// The parts are joined without a separator, so path must carry its own leading slash.
QString https(const char *host, const QString &path)
{
    return QStringLiteral("https://") + QString::fromUtf8(host) + path;
}
} // namespace

const QList<UpdaterServer> &updaterServers()
{
    // A function-local static is built on the first call, and the reference handed out stays valid
    // after that.
    static const QList<UpdaterServer> servers{
        {QStringLiteral("Default MyCorvane Server"),
         https(build::downloadHost, QStringLiteral("/FETCHUPD.EXE"))},
        {QStringLiteral("Secondary MyCorvane Server"),
         https(build::mainWebHost, QStringLiteral("/download/FETCHUPD.EXE"))},
        {QStringLiteral("Archived MyCorvane Server"),
         https(build::archiveHost, QString::fromUtf8(build::archiveFolder) + QStringLiteral("FETCHUPD.EXE"))},
    };
    return servers;
}

QString fallbackUpdaterUrl()
{
    // Row 1 is the second entry, the secondary server.
    return updaterServers().at(1).url;
}

QString updaterServerUrl()
{
    return g_serverUrl;
}

void setUpdaterServerUrl(const QString &url)
{
    g_serverUrl = url;
}

bool chooseUpdaterServer(int index)
{
    const QList<UpdaterServer> &servers = updaterServers();
    if (index < 0 || index >= servers.size())
        return false;
    setUpdaterServerUrl(servers.at(index).url);
    MessageBoxes::plain(QStringLiteral("Success set to Server : ") + servers.at(index).caption);
    return true;
}

QString linkPageUrl()
{
    return https(build::mainWebHost, QStringLiteral("/l/") + QString::fromUtf8(build::productSlug));
}

QString downloadBaseUrl()
{
    return https(build::mainWebHost, QStringLiteral("/download/"));
}

QByteArray updaterPublicKey()
{
    // An engaged override wins even when it holds an empty array.
    if (g_keyOverride)
        return *g_keyOverride;
    return signature::publicKeyFromHex(QString::fromLatin1(build::updaterPublicKeyHex));
}

void setUpdaterPublicKeyOverride(std::optional<QByteArray> rawKey)
{
    g_keyOverride = std::move(rawKey);
}

} // namespace tidemark
