// The signature check opens libcrypto when it first checks a signature, in a
// process that does not link it: the program's own case.
#include "platform/signature.h"

#include <QFile>
#include <QtTest>

using namespace tidemark;

namespace {

bool cryptoMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcrypto.so");
}

} // namespace

class TestSignatureOnUse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The first test vector of RFC 8032 (an empty message).
    void knownSignatureOpensTheLibrary()
    {
        QVERIFY(!cryptoMapped());
        const QByteArray key =
            signature::publicKeyFromHex(u"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
        const QByteArray valid =
            QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                                "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
        QVERIFY(signature::verifyEd25519(key, QByteArray(), valid));
        QVERIFY(cryptoMapped());
        QByteArray altered = valid;
        altered[10] = char(altered.at(10) ^ 1);
        QVERIFY(!signature::verifyEd25519(key, QByteArray(), altered));
        QVERIFY(!signature::verifyEd25519(key, QByteArray("x"), valid));
    }
};

QTEST_GUILESS_MAIN(TestSignatureOnUse)
#include "tst_signatureonuse.moc"
