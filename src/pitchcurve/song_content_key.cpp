/*
 * Hashes every byte of the song with OpenSSL's SHA-256 in 1 MiB blocks and returns the digest as
 * lowercase hexadecimal, 64 characters.
 */
#include "pitchcurve/song_content_key.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "workfiles/byte_source.h"

namespace voxmelo {

std::string SongContentKey(const ByteSource& song) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    std::vector<std::uint8_t> block(1 << 20);
    std::uint64_t offset = 0;
    for (;;) {
        // Reading goes on until ReadAt returns 0, and the offset advances by what was read, so
        // short reads are handled.
        const std::size_t read = song.ReadAt(offset, block);
        if (read == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), block.data(), read);
        offset += read;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: the byte 0x3f gives "3f".
        key += kHex[digest[i] >> 4];
        key += kHex[digest[i] & 15];
    }
    return key;
}

}  // namespace voxmelo
