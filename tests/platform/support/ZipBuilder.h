/*
 * Turns a list of entries into the bytes of a ZIP pack. Stored and Deflated fill an entry with
 * matching sizes and CRC; a test may then alter its fields before Add copies it into the list.
 * Bytes writes each local header with its data, then the directory, then the end record, and takes
 * the header fields from the entries without checking them against the data.
 */
#pragma once
// Writes small ZIP packs byte by byte, so that a test can make an entry declare what it likes
// (sizes, method, encryption flag) whatever it really holds.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

class ZipBuilder {
public:
    struct Entry {
        std::string name;
        std::string data;          // the bytes as they lie in the pack
        uint16_t method = 0;       // 0 stored, 8 deflated, ...
        uint16_t flags = 0;        // bit 0: encrypted
        uint32_t crc = 0;          // of the unpacked bytes
        uint64_t size = 0;         // unpacked size, as declared
        uint64_t packedSize = 0;   // as declared
    };

    // An entry that holds `text` as it should.
    static Entry Stored(const std::string& name, const std::string& text)
    {
        Entry entry{name, text, 0, 0, Crc(text), text.size(), text.size()};
        return entry;
    }
    // The negative window size makes zlib write raw deflate data without its own header and
    // checksum, as ZIP expects. deflateBound gives room for the worst case, so a single call with
    // Z_FINISH completes the stream; the string is then cut to the bytes written.
    static Entry Deflated(const std::string& name, const std::string& text)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::string packed(deflateBound(&stream, text.size()), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = static_cast<uInt>(packed.size());
        deflate(&stream, Z_FINISH);
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        Entry entry{name, packed, 8, 0, Crc(text), text.size(), packed.size()};
        return entry;
    }

    ZipBuilder& Add(const Entry& entry)
    {
        mEntries.push_back(entry);
        return *this;
    }

    std::string Bytes() const
    {
        std::string out;
        std::string directory;
        for (const Entry& e : mEntries) {
            // A size that does not fit in 32 bits, or equals the marker 0xFFFFFFFF, needs the
            // ZIP64 form. Both 32-bit fields then hold the marker, and the real values follow in a
            // 20-byte extra field: id 1, length 16, unpacked size, packed size.
            const bool wide = e.size >= 0xFFFFFFFFu || e.packedSize >= 0xFFFFFFFFu;
            std::string extra;
            if (wide) {
                Put16(extra, 1);
                Put16(extra, 16);
                Put64(extra, e.size);
                Put64(extra, e.packedSize);
            }
            const uint32_t size32 = wide ? 0xFFFFFFFFu : static_cast<uint32_t>(e.size);
            const uint32_t packed32 = wide ? 0xFFFFFFFFu : static_cast<uint32_t>(e.packedSize);
            // Taken before the header is written, since the directory must point at its start. It
            // follows the real length of the data, not the declared one: a plain entry "a.txt"
            // with 3 bytes takes 30 + 5 + 3, so the next one starts at 38.
            const uint32_t offset = static_cast<uint32_t>(out.size());

            Put32(out, 0x04034b50);
            Put16(out, wide ? 45 : 20);
            Put16(out, e.flags);
            Put16(out, e.method);
            Put32(out, 0); // time and date
            Put32(out, e.crc);
            Put32(out, packed32);
            Put32(out, size32);
            Put16(out, static_cast<uint16_t>(e.name.size()));
            Put16(out, static_cast<uint16_t>(extra.size()));
            out += e.name + extra + e.data;

            // The directory repeats the local header's values, so a wrong declaration appears the
            // same in both places. It is gathered separately because it has to follow the data of
            // the last entry.
            Put32(directory, 0x02014b50);
            Put16(directory, wide ? 45 : 20);
            Put16(directory, wide ? 45 : 20);
            Put16(directory, e.flags);
            Put16(directory, e.method);
            Put32(directory, 0);
            Put32(directory, e.crc);
            Put32(directory, packed32);
            Put32(directory, size32);
            Put16(directory, static_cast<uint16_t>(e.name.size()));
            Put16(directory, static_cast<uint16_t>(extra.size()));
            Put16(directory, 0); // comment
            Put16(directory, 0); // disk
            Put16(directory, 0); // internal attributes
            Put32(directory, 0); // external attributes
            Put32(directory, offset);
            directory += e.name + extra;
        }
        // Taken before the directory is appended, so that it marks the directory's first byte.
        const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
        out += directory;
        Put32(out, 0x06054b50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<uint16_t>(mEntries.size()));
        Put16(out, static_cast<uint16_t>(mEntries.size()));
        Put32(out, static_cast<uint32_t>(directory.size()));
        Put32(out, directoryOffset);
        Put16(out, 0);
        return out;
    }

    static uint32_t Crc(const std::string& text)
    {
        return static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    }

private:
    // Low byte first, as ZIP requires; Put32 and Put64 build on this by writing their lower half
    // first.
    static void Put16(std::string& out, uint16_t v)
    {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    }
    static void Put32(std::string& out, uint32_t v)
    {
        Put16(out, static_cast<uint16_t>(v & 0xFFFF));
        Put16(out, static_cast<uint16_t>(v >> 16));
    }
    static void Put64(std::string& out, uint64_t v)
    {
        Put32(out, static_cast<uint32_t>(v & 0xFFFFFFFFu));
        Put32(out, static_cast<uint32_t>(v >> 32));
    }

    std::vector<Entry> mEntries;
};
