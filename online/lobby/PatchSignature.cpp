/*
 * Checks a file against a detached Ed25519 signature and a PEM public key. VerifyPatchFile reads
 * the signature and passes it to VerifyPatchSignature, which tests its length, loads the key,
 * reads the whole file into memory and verifies it in one call. The first step that fails ends the
 * check with its own reason.
 */
#include "online/lobby/PatchSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

namespace {

constexpr size_t kSignatureBytes = 64;

struct FileCloser {
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadAll(const std::string &path, long long maxBytes, std::vector<unsigned char> *out)
{
    File f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return false;
    out->clear();
    unsigned char block[65536];
    for (;;) {
        const size_t n = std::fread(block, 1, sizeof block, f.get());
        if (n == 0)
            break;
        // Tested before the block is added, so memory use stays bounded; a file of exactly
        // maxBytes still passes.
        if ((long long)(out->size() + n) > maxBytes)
            return false;
        out->insert(out->end(), block, block + n);
    }
    // A read of 0 bytes means either the end or an error, and ferror tells them apart. On failure
    // the output may hold part of the file.
    return !std::ferror(f.get());
}

bool Fail(std::string *why, const char *text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool VerifyPatchSignature(const std::string &filePath, const std::vector<unsigned char> &signature,
                          const std::string &publicKeyPath, std::string *why, long long maxBytes)
{
    if (signature.size() != kSignatureBytes)
        return Fail(why, "the signature is not 64 bytes long");
    File keyFile(std::fopen(publicKeyPath.c_str(), "rb"));
    if (!keyFile)
        return Fail(why, "the public key file cannot be read");
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_PUBKEY(keyFile.get(), nullptr, nullptr, nullptr),
                                                            EVP_PKEY_free);
    // PEM can hold other key types, such as RSA, so the type is tested as well as the parsing.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return Fail(why, "the public key file holds no Ed25519 key");
    std::vector<unsigned char> data;
    if (!ReadAll(filePath, maxBytes, &data))
        return Fail(why, "the patch file cannot be read");
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 does its own hashing; OpenSSL wants the message
    // in one piece for it.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Fail(why, "the signature check cannot start");
    // Only 1 means a match: 0 is a mismatch, and a negative result, another error, must not count
    // as true.
    if (EVP_DigestVerify(context.get(), signature.data(), signature.size(), data.data(), data.size()) != 1)
        return Fail(why, "the signature does not match the file");
    return true;
}

bool VerifyPatchFile(const std::string &filePath, const std::string &signaturePath, const std::string &publicKeyPath,
                     std::string *why)
{
    std::vector<unsigned char> signature;
    // The limit just bounds the read; a file of 65 to 1024 bytes is read and then refused by the
    // length test.
    if (!ReadAll(signaturePath, 1024, &signature))
        return Fail(why, "the signature file cannot be read");
    return VerifyPatchSignature(filePath, signature, publicKeyPath, why);
}
