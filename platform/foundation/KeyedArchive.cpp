/*
 * Turns a property-list tree into bytes and back through two mirrored recursions. encode() appends
 * to one buffer a tag byte, then a payload whose form the tag decides; containers write their
 * count, then their children. ArchiveReader walks the same layout with a single cursor, pos_,
 * which its read helpers advance, so reads must follow the order of the writes and a layout change
 * has to be made on both sides. The first mismatch throws, so a partial tree is never returned.
 */
#include "platform/foundation/KeyedArchive.hpp"

#include "platform/foundation/NSException.hpp"

#include <cstring>

namespace {

constexpr std::string_view kMagic = "vorlix.archive/1\n";
// The root is read at depth 0, so a value inside 128 containers still loads and one inside 129
// fails; this bounds the reader's recursion on the stack.
constexpr int kMaxDepth = 128;

// These bytes are written into archives: changing one makes archives already stored unreadable.
enum Tag : std::uint8_t {
    tagNull = 'n',
    tagTrue = 't',
    tagFalse = 'f',
    tagInteger = 'i',
    tagReal = 'r',
    tagString = 's',
    tagData = 'd',
    tagArray = 'a',
    tagDictionary = 'k',
};

// Seven bits per byte, lowest group first, with the high bit set while more follow: 300 becomes AC
// 02, and 0 is a single 00.
void putSize(Data& out, std::uint64_t n)
{
    while (n >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
}

// Lowest byte first by shifting, so the bytes are the same whatever the host's byte order: 258
// becomes 02 01 and six zeros.
void putFixed(Data& out, std::uint64_t bits)
{
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

void putBytes(Data& out, const void* bytes, std::size_t size)
{
    putSize(out, size);
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    out.insert(out.end(), p, p + size);
}

void encode(Data& out, const PlistValue& value)
{
    switch (value.kind()) {
    case PlistValue::Kind::null:
        out.push_back(tagNull);
        break;
    case PlistValue::Kind::boolean:
        out.push_back(*value.asBool() ? tagTrue : tagFalse);
        break;
    case PlistValue::Kind::integer:
        out.push_back(tagInteger);
        putFixed(out, static_cast<std::uint64_t>(*value.asInteger()));
        break;
    case PlistValue::Kind::real: {
        std::uint64_t bits = 0;
        // Copies the bit pattern rather than converting the number, so -0.0 and fractions come
        // back exactly.
        std::memcpy(&bits, value.asReal(), sizeof bits);
        out.push_back(tagReal);
        putFixed(out, bits);
        break;
    }
    case PlistValue::Kind::string:
        out.push_back(tagString);
        putBytes(out, value.asString()->data(), value.asString()->size());
        break;
    case PlistValue::Kind::data:
        out.push_back(tagData);
        putBytes(out, value.asData()->data(), value.asData()->size());
        break;
    case PlistValue::Kind::array:
        out.push_back(tagArray);
        putSize(out, value.asArray()->size());
        for (const auto& element : *value.asArray()) {
            encode(out, element);
        }
        break;
    case PlistValue::Kind::dictionary:
        out.push_back(tagDictionary);
        putSize(out, value.asDictionary()->size());
        for (const auto& [key, element] : *value.asDictionary()) {
            putBytes(out, key.data(), key.size());
            encode(out, element);
        }
        break;
    }
}

// Reads one archive strictly: every length is checked against what is left, and the archive
// must end exactly where its root value ends.
class ArchiveReader {
public:
    // Keeps only a reference: the data must outlive the reader.
    explicit ArchiveReader(const Data& data) : data_(data) {}

    PlistValue readArchive()
    {
        // The size test comes first, since memcmp would otherwise read past the end of a short
        // input.
        if (data_.size() < kMagic.size() || std::memcmp(data_.data(), kMagic.data(), kMagic.size()) != 0) {
            fail("not an archive");
        }
        pos_ = kMagic.size();
        PlistValue root = readValue(0);
        if (pos_ != data_.size()) {
            fail("trailing bytes after the root object");
        }
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        throw NSException(NSInvalidArgumentException,
                          "*** incomprehensible archive at byte " + std::to_string(pos_) + ": " + why);
    }

    std::uint8_t byte()
    {
        if (pos_ >= data_.size()) {
            fail("truncated");
        }
        return data_[pos_++];
    }

    // Reads what putSize() wrote, at most ten bytes. The result never exceeds the bytes left, so
    // callers can add it to pos_ without a further check.
    std::uint64_t size()
    {
        std::uint64_t n = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = byte();
            n |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                // Subtracting cannot wrap because pos_ never passes the end, while pos_ + n could
                // overflow for a huge n.
                if (n > data_.size() - pos_) {
                    fail("length beyond the end");
                }
                return n;
            }
        }
        fail("bad length");
    }

    std::uint64_t fixed()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits |= static_cast<std::uint64_t>(byte()) << (8 * i);
        }
        return bits;
    }

    std::string text()
    {
        // Must run before pos_ is used below, because it moves the cursor past the length.
        auto n = size();
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return s;
    }

    PlistValue readValue(int depth)
    {
        if (depth > kMaxDepth) {
            fail("nested too deeply");
        }
        switch (byte()) {
        case tagNull:
            return {};
        case tagTrue:
            return true;
        case tagFalse:
            return false;
        case tagInteger:
            return static_cast<std::int64_t>(fixed());
        case tagReal: {
            std::uint64_t bits = fixed();
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case tagString:
            return text();
        case tagData: {
            auto n = size();
            Data bytes(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                       data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
            pos_ += n;
            return bytes;
        }
        case tagArray: {
            auto n = size();
            PlistValue::Array array;
            // The check in size() holds for counts too, as an element takes at least one byte; it
            // also keeps a forged count from reserving more elements than there are bytes left.
            array.reserve(n);
            for (std::uint64_t i = 0; i < n; ++i) {
                array.push_back(readValue(depth + 1));
            }
            return array;
        }
        case tagDictionary: {
            auto n = size();
            PlistValue::Dictionary dictionary;
            for (std::uint64_t i = 0; i < n; ++i) {
                // Read in its own statement, because the evaluation order of function arguments is
                // unspecified and the key precedes its value. If a key repeats, the last value
                // wins.
                std::string key = text();
                dictionary.insert_or_assign(std::move(key), readValue(depth + 1));
            }
            return dictionary;
        }
        default:
            // byte() has already stepped past the tag; going back makes the message name the tag's
            // own position.
            --pos_;
            fail("unknown value tag");
        }
    }

    const Data& data_;
    std::size_t pos_ = 0;
};

} // namespace

Data NSKeyedArchiver::archivedData(const PlistValue& rootObject)
{
    Data out(kMagic.begin(), kMagic.end());
    encode(out, rootObject);
    return out;
}

PlistValue NSKeyedUnarchiver::unarchiveObject(const Data& data)
{
    return ArchiveReader(data).readArchive();
}
