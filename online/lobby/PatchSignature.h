#pragma once

// The check of a downloaded patch: an Ed25519 signature of the whole file,
// detached beside it on the same host ("<url>.sig": the 64 signature bytes),
// verified against a public key read from a PEM file the installation
// names ([MultiPlayer] PatchPublicKey). The key never comes from the server
// and is not built into the program: without the file no patch passes.

#include <string>
#include <vector>

// The file holds exactly what the signature signs. False, with a reason,
// for a missing or unreadable key, a key that is no Ed25519 key, a
// signature of the wrong length, a file that cannot be read or is larger
// than `maxBytes`, or a signature that does not match.
bool VerifyPatchSignature(const std::string &filePath, const std::vector<unsigned char> &signature,
                          const std::string &publicKeyPath, std::string *why, long long maxBytes = 256LL << 20);
// The same with the signature read from its file.
bool VerifyPatchFile(const std::string &filePath, const std::string &signaturePath, const std::string &publicKeyPath,
                     std::string *why);
