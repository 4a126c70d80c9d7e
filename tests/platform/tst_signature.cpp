/*
 * Checks Ed25519 verification on signatures from the test signer, each row making one change to
 * the message, signature or key; only the unchanged and empty-message rows may verify. The
 * keyFromHex rows accept exactly 64 hex digits of either case and expect an empty key for anything
 * else, an empty string included.
 */
#include "platform/signature.h"
#include "updater/testsigner.h"

#include <QTest>

using namespace tidemark;

class TestSignature : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void verify_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as signed") << "none" << true;
        QTest::newRow("empty message signed") << "empty" << true;
        QTest::newRow("one bit of the message") << "message" << false;
        QTest::newRow("byte appended to the message") << "append" << false;
        QTest::newRow("one bit of the signature") << "signature" << false;
        QTest::newRow("signature cut short") << "short-signature" << false;
        QTest::newRow("signature padded") << "long-signature" << false;
        QTest::newRow("no signature") << "no-signature" << false;
        QTest::newRow("another key") << "other-key" << false;
        QTest::newRow("key cut short") << "short-key" << false;
        QTest::newRow("no key") << "no-key" << false;
    }
    void verify()
    {
        QFETCH(QString, change);
        QFETCH(bool, valid);
        test::TestSigner signer;
        // A second signer supplies a key that did not make the signature.
        test::TestSigner other;
        QVERIFY(signer.isValid() && other.isValid());
        QByteArray message = change == "empty" ? QByteArray() : QByteArray("#!/bin/sh\necho updater\n");
        QByteArray sig = signer.sign(message);
        QByteArray key = signer.publicKey();
        // Signatures are 64 bytes and keys 32, so the short and padded rows move just one byte
        // from these sizes.
        QCOMPARE(sig.size(), 64);
        QCOMPARE(key.size(), 32);

        // Flips the lowest bit of byte 3 of the message.
        if (change == "message")
            message[3] = char(message[3] ^ 0x01);
        else if (change == "append")
            message.append('\n');
        else if (change == "signature")
            sig[40] = char(sig[40] ^ 0x80);
        else if (change == "short-signature")
            sig.chop(1);
        else if (change == "long-signature")
            sig.append('\0');
        else if (change == "no-signature")
            sig.clear();
        else if (change == "other-key")
            key = other.publicKey();
        else if (change == "short-key")
            key.chop(1);
        else if (change == "no-key")
            key.clear();

        QCOMPARE(signature::verifyEd25519(key, message, sig), valid);
    }

    void keyFromHex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QByteArray>("key");
        const QString digits =
            QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF");
        // QByteArray::fromHex reads both cases, so the mixed-case digits must give the same key.
        QTest::newRow("64 digits, either case") << digits << QByteArray::fromHex(digits.toLatin1());
        QTest::newRow("empty (a build without a key)") << QString() << QByteArray();
        QTest::newRow("63 digits") << digits.left(63) << QByteArray();
        QTest::newRow("66 digits") << digits + "00" << QByteArray();
        QTest::newRow("stray letter") << QString(digits).replace(10, 1, "g") << QByteArray();
        QTest::newRow("blank inside") << QString(digits).replace(10, 1, " ") << QByteArray();
        // Two prefix characters plus 62 digits make 64 characters, so the length alone does not
        // let it through.
        QTest::newRow("0x prefix") << "0x" + digits.left(62) << QByteArray();
    }
    void keyFromHex()
    {
        QFETCH(QString, hex);
        QFETCH(QByteArray, key);
        QCOMPARE(signature::publicKeyFromHex(hex), key);
    }
};

QTEST_GUILESS_MAIN(TestSignature)
#include "tst_signature.moc"
