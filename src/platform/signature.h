// Ed25519 signature checks of downloaded files (OpenSSL's libcrypto).
#pragma once

#include <QByteArray>
#include <QStringView>

namespace tidemark::signature {

inline constexpr int kPublicKeySize = 32;
inline constexpr int kSignatureSize = 64;

// The 32 raw key bytes written as exactly 64 hexadecimal digits; anything
// else (other length, a stray character, blanks) gives an empty array.
QByteArray publicKeyFromHex(QStringView hex);

// True only when signature is a valid Ed25519 signature of the whole message
// under publicKey (32 raw bytes). A key or signature of the wrong size is
// simply not valid, and so is every signature where libcrypto cannot be loaded.
bool verifyEd25519(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);

} // namespace tidemark::signature
