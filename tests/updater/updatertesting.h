// Shared pieces of the updater tests: a signed file on the loopback server
// and the listing of a folder.
#pragma once

#include "support/httpserver.h"
#include "updater/testsigner.h"

#include <QDir>
#include <QStringList>

namespace tidemark::test {

// Serves body at path and its signature by signer at path + ".sig".
inline void serveSigned(LoopbackHttpServer &server, const TestSigner &signer, const QString &path,
                        const QByteArray &body, HttpResponse file = {})
{
    file.body = body;
    server.setResponse(path, file);
    HttpResponse sig;
    sig.body = signer.sign(body);
    server.setResponse(path + ".sig", sig);
}

// Every entry of folder, hidden ones included, sorted by name.
inline QStringList entriesOf(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace tidemark::test
