#include "platform/signature.h"

#include <QLibrary>
#include <memory>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

namespace tidemark::signature {

namespace {
// libcrypto is opened the first time a signature is checked: linked, it
// would be loaded and relocated at every start of the program, which checks
// signatures only when it updates itself.
struct Crypto
{
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) freeKey = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    bool complete() const
    {
        return newRawPublicKey && freeKey && newContext && freeContext && verifyInit && verify;
    }
};

template <typename Function> void resolve(QLibrary &library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(library.resolve(name));
}

// Null where the library or one of its functions cannot be had: then no
// signature is valid.
const Crypto *crypto()
{
    static const Crypto loaded = [] {
        Crypto c;
        QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
        if (!library.load())
            return c;
        resolve(library, "EVP_PKEY_new_raw_public_key", &c.newRawPublicKey);
        resolve(library, "EVP_PKEY_free", &c.freeKey);
        resolve(library, "EVP_MD_CTX_new", &c.newContext);
        resolve(library, "EVP_MD_CTX_free", &c.freeContext);
        resolve(library, "EVP_DigestVerifyInit", &c.verifyInit);
        resolve(library, "EVP_DigestVerify", &c.verify);
        return c;
    }();
    return loaded.complete() ? &loaded : nullptr;
}

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { crypto()->freeKey(key); }
};

struct MdCtxFree
{
    void operator()(EVP_MD_CTX *ctx) const { crypto()->freeContext(ctx); }
};

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
} // namespace

QByteArray publicKeyFromHex(QStringView hex)
{
    // QByteArray::fromHex skips what it does not understand; a key must not
    // be half-read, so every digit is checked first.
    if (hex.size() != 2 * kPublicKeySize)
        return {};
    for (QChar c : hex) {
        if (!isHexDigit(c))
            return {};
    }
    return QByteArray::fromHex(hex.toLatin1());
}

bool verifyEd25519(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    if (publicKey.size() != kPublicKeySize || signature.size() != kSignatureSize)
        return false;
    const Crypto *c = crypto();
    if (!c)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(c->newRawPublicKey(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey.constData()),
        static_cast<size_t>(publicKey.size())));
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(c->newContext());
    if (!ctx)
        return false;
    // Ed25519 hashes internally: no digest is named, and the message goes in
    // whole (one-shot), not through DigestVerifyUpdate.
    if (c->verifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return c->verify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                     static_cast<size_t>(signature.size()),
                     reinterpret_cast<const unsigned char *>(message.constData()),
                     static_cast<size_t>(message.size())) == 1;
}

} // namespace tidemark::signature
