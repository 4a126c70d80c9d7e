// An Ed25519 key pair made at run time, to sign files as the maker would.
#pragma once

#include <QByteArray>
#include <openssl/evp.h>

namespace tidemark::test {

class TestSigner
{
public:
    // EVP_PKEY_Q_keygen makes a fresh Ed25519 pair for each object and yields null on failure,
    // which isValid reports.
    TestSigner() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~TestSigner() { EVP_PKEY_free(m_key); }
    // Copying is forbidden because the destructor frees the one key each object owns.
    TestSigner(const TestSigner &) = delete;
    TestSigner &operator=(const TestSigner &) = delete;

    bool isValid() const { return m_key != nullptr; }

    QByteArray publicKey() const
    {
        // An Ed25519 public key is 32 raw bytes; the buffer is cut to the length OpenSSL reports,
        // and any failure gives an empty array.
        QByteArray raw(32, '\0');
        size_t len = static_cast<size_t>(raw.size());
        if (!m_key ||
            EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char *>(raw.data()), &len) != 1)
            return {};
        raw.resize(static_cast<qsizetype>(len));
        return raw;
    }

    QByteArray sign(const QByteArray &message) const
    {
        QByteArray sig(64, '\0');
        size_t len = static_cast<size_t>(sig.size());
        // Ed25519 signs the whole message in one call with no separate digest, hence the null
        // digest in the init call; a signature is 64 bytes, and any failure gives an empty array.
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key) == 1 &&
                        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &len,
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       static_cast<size_t>(message.size())) == 1;
        EVP_MD_CTX_free(ctx);
        return ok ? sig.left(static_cast<qsizetype>(len)) : QByteArray();
    }

private:
    EVP_PKEY *m_key;
};

} // namespace tidemark::test
