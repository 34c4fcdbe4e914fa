/*
 * Keeps made artefacts as files named by a hash of version, kind and key, and turns described
 * values into bytes and back. Stores go to a temporary file that is renamed into place; hashed
 * artefacts get a second file with the hash of their bytes, which a hashed load computes again and
 * compares. HashOfPieces has to give the same numbers as InputHash, and ArtefactReader has to read
 * fields in the order ArtefactWriter puts them. A file that cannot be read ends as a miss, and one
 * that cannot be written is not reported to the caller.
 */
#include "Tools/DataBuilder/DerivedCache.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Stands for a value's kind in an artefact (and a hash) where the value is a vector's numbers.
constexpr uint64_t kComponentsTag = 0x100;

// A name beside the path that no other writer, in this process or another, uses at the same time.
std::string TemporaryBeside(const std::string& path, const char* what)
{
    // The process id separates processes and the counter separates calls within one: process 812
    // gets names ending in ".writing.812.0", then ".writing.812.1". Relaxed order is enough
    // because the number only has to be unique.
    static std::atomic<uint64_t> s_Next{0};
    return path + "." + what + "." + std::to_string(uint64_t(::getpid())) + "." +
           std::to_string(s_Next.fetch_add(1, std::memory_order_relaxed));
}
} // namespace

DerivedCache::Making::Making(DerivedCache* cache, const std::string& kind, uint64_t key)
{
    // Without an enabled cache m_Cache stays null, and the destructor then has nothing to release.
    if (cache == nullptr || !cache->IsEnabled())
        return;
    m_Cache = cache;
    m_Artefact = {kind, key};
    std::unique_lock<std::mutex> lock(cache->m_MakingLock);
    // The wait gives up the lock while it sleeps and holds it again for the insert, so two jobs
    // cannot both claim the artefact. A thread that already holds a Making for this artefact must
    // not make a second one: it would wait for itself.
    cache->m_MakingDone.wait(lock, [&] { return cache->m_BeingMade.count(m_Artefact) == 0; });
    cache->m_BeingMade.insert(m_Artefact);
}

DerivedCache::Making::~Making()
{
    if (m_Cache == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_Cache->m_MakingLock);
        m_Cache->m_BeingMade.erase(m_Artefact);
    }
    // Jobs waiting for different artefacts share this one condition, so all are woken and each
    // tests its own; waking a single one could pick a job whose artefact is still being made.
    m_Cache->m_MakingDone.notify_all();
}

void InputHash::Add(const void* data, size_t size)
{
    // Eight bytes a step (pages run to tens of megabytes), then the rest one by one; the length
    // goes in last, so that inputs differing only in trailing zeros differ.
    const auto* bytes = static_cast<const uint8_t*>(data);
    // 19 bytes go in as two words, then three single bytes, then the number 19.
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t word = 0;
        // Copied rather than read through a cast pointer, because the bytes may lie at any
        // alignment.
        std::memcpy(&word, bytes + i, 8);
        value = (value ^ word) * 1099511628211ULL;
        // The product carries changes upwards only; the shift brings the high bits back down into
        // the low ones.
        value ^= value >> 29;
    }
    for (; i < size; ++i)
        value = (value ^ bytes[i]) * 1099511628211ULL;
    value = (value ^ uint64_t(size)) * 1099511628211ULL;
}

// StoreHashedFile may be given this value, and HashHolds later checks it with InputHash::Add, so a
// change to the steps of one must be made in the other.
uint64_t HashOfPieces(BytePieces pieces)
{
    // As InputHash::Add: whole words of the joined bytes, then its last bytes one by one, then
    // its length. A word may straddle two pieces.
    InputHash hash;
    uint64_t value = hash.value;
    uint8_t word[8];
    // `held` counts the bytes waiting in `word`. Pieces of 5 and 14 bytes: 5 are held, 3 more fill
    // the word, 8 are taken straight from the piece, and 3 are left for the end, as for one block
    // of 19.
    size_t held = 0, total = 0;
    const auto take = [&value](const uint8_t* bytes) {
        uint64_t number = 0;
        std::memcpy(&number, bytes, 8);
        value = (value ^ number) * 1099511628211ULL;
        value ^= value >> 29;
    };
    for (const auto& [data, size] : pieces)
    {
        total += size;
        size_t i = 0;
        // Tops up a word begun by an earlier piece. With nothing held, the piece's whole words are
        // taken in place below, without a copy.
        while (held != 0 && held < 8 && i < size)
            word[held++] = data[i++];
        if (held == 8)
        {
            take(word);
            held = 0;
        }
        for (; i + 8 <= size; i += 8)
            take(data + i);
        // Either the piece is used up by now or nothing is held and at most 7 bytes are left, so
        // `word` cannot overflow.
        for (; i < size; ++i)
            word[held++] = data[i];
    }
    for (size_t i = 0; i < held; ++i)
        value = (value ^ word[i]) * 1099511628211ULL;
    return (value ^ uint64_t(total)) * 1099511628211ULL;
}

MappedInputFile::MappedInputFile(const std::string& path)
{
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    struct stat status = {};
    // mmap refuses a length of zero, so an empty file counts as not open.
    if (::fstat(in, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    {
        void* mapped = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, in, 0);
        // A failed mmap returns MAP_FAILED, which is not null; kept in m_Data it would make IsOpen
        // true. A mapping that succeeds outlives the descriptor closed below.
        if (mapped != MAP_FAILED)
        {
            m_Data = static_cast<const uint8_t*>(mapped);
            m_Size = size_t(status.st_size);
        }
    }
    ::close(in);
}

MappedInputFile::~MappedInputFile()
{
    if (m_Data != nullptr)
        ::munmap(const_cast<uint8_t*>(m_Data), m_Size);
}

void InputHash::Add(const std::string& text)
{
    Add(uint64_t(text.size()));
    Add(text.data(), text.size());
}

void InputHash::Add(const DescribedValue& described)
{
    if (described.isComponents)
    {
        Add(kComponentsTag);
        Add(uint64_t(described.components.size()));
        Add(described.components.data(), described.components.size() * sizeof(double));
        return;
    }
    Add(uint64_t(described.kind));
    Add(described.number);
    Add(described.text);
    Add(described.referenceID);
    Add(described.referenceComponent);
    // The count goes in before the elements so that nesting shows: [[1], 2] and [[1, 2]] hold the
    // same numbers but hash differently.
    Add(uint64_t(described.elements.size()));
    for (const DescribedValue& element : described.elements)
        Add(element);
    Add(uint64_t(described.fields.size()));
    for (const auto& [name, field] : described.fields)
    {
        Add(name);
        Add(field);
    }
}

std::string DerivedCache::PathOf(const std::string& kind, uint64_t key) const
{
    // The kind is part of the hash as well as of the name, so "atlas" and "atlas.hash" differ in
    // both. It must hold no slash, since the stores create m_Folder but no folder below it.
    InputHash versioned;
    versioned.Add(m_Version);
    versioned.Add(kind);
    versioned.Add(key);
    char name[32];
    // Padded to 16 digits: the value 0xab becomes "00000000000000ab".
    std::snprintf(name, sizeof name, "%016" PRIx64, versioned.value);
    return m_Folder + "/" + kind + "-" + name;
}

bool ReadInputFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // One read into a buffer of the file's size: artefacts run to tens of megabytes.
    bytes.clear();
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat status = {};
    bool read = ::fstat(in, &status) == 0 && S_ISREG(status.st_mode);
    if (read)
    {
        bytes.resize(size_t(status.st_size));
        size_t done = 0;
        // A read may return fewer bytes than asked for, so it goes on until the buffer is full. An
        // interrupted call is tried again; a return of 0 means that the file became shorter than
        // its stated size and counts as failure. An empty file succeeds with no bytes.
        while (read && done < bytes.size())
        {
            const ssize_t got = ::read(in, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            read = got > 0;
            done += read ? size_t(got) : 0;
        }
    }
    ::close(in);
    if (!read)
        bytes.clear();
    return read;
}

bool DerivedCache::Load(const std::string& kind, uint64_t key,
                        const std::function<bool(const std::vector<uint8_t>&)>& take, bool counted)
{
    if (m_Folder.empty())
        return false;
    std::vector<uint8_t> bytes;
    // An artefact that is empty or that `take` refuses counts as a miss, just like an absent one.
    const bool found = ReadInputFile(PathOf(kind, key), bytes) && !bytes.empty() && take(bytes);
    if (counted)
        ++(found ? m_Hits : m_Misses);
    return found;
}

void DerivedCache::StoreHashed(const std::string& kind, uint64_t key, const std::vector<uint8_t>& bytes,
                               const std::string& fileOfTheBytes)
{
    if (m_Folder.empty())
        return;
    InputHash hash;
    hash.Add(bytes.data(), bytes.size());
    if (!fileOfTheBytes.empty())
    {
        StoreHashedFile(kind, key, fileOfTheBytes, hash.value);
        return;
    }
    // The bytes go before their hash: between the two stores an older hash does not match new
    // bytes, and HashHolds refuses them.
    Store(kind, key, bytes);
    Store(kind + ".hash", key, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&hash.value),
                                                    reinterpret_cast<const uint8_t*>(&hash.value) + sizeof hash.value));
}

void DerivedCache::StoreHashedFile(const std::string& kind, uint64_t key, const std::string& file, uint64_t hash)
{
    if (m_Folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    const std::string path = PathOf(kind, key);
    // A hard link cannot be made over an existing name, while a rename replaces one, so the link
    // is made under a temporary name first.
    const std::string temporary = TemporaryBeside(path, "linking");
    std::filesystem::remove(temporary, error);
    std::filesystem::create_hard_link(file, temporary, error);
    if (!error)
        std::filesystem::rename(temporary, path, error);
    // Each filesystem call sets `error` afresh, so this sees a failure of the link or, if that
    // worked, of the rename.
    if (error)
    {
        // Another file system: a copy.
        std::filesystem::remove(temporary, error);
        std::vector<uint8_t> bytes;
        if (!ReadInputFile(file, bytes))
            return;
        Store(kind, key, bytes);
    }
    // The hash goes last: an artefact without it counts as absent.
    Store(kind + ".hash", key,
          std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&hash), reinterpret_cast<const uint8_t*>(&hash) + sizeof hash));
}

bool DerivedCache::HashHolds(const std::string& kind, uint64_t key, const uint8_t* bytes, size_t size) const
{
    std::vector<uint8_t> stored;
    // The hash is kept as the eight raw bytes of the number, so a file of another length cannot
    // match.
    if (m_Folder.empty() || !ReadInputFile(PathOf(kind + ".hash", key), stored) || stored.size() != sizeof(uint64_t))
        return false;
    InputHash hash;
    hash.Add(bytes, size);
    return std::memcmp(stored.data(), &hash.value, sizeof hash.value) == 0;
}

void DerivedCache::Remove(const std::string& kind, uint64_t key)
{
    if (m_Folder.empty())
        return;
    std::error_code error;
    std::filesystem::remove(PathOf(kind + ".hash", key), error);
    std::filesystem::remove(PathOf(kind, key), error);
}

bool DerivedCache::IsNameOf(const std::string& kind, uint64_t key, const std::string& file) const
{
    std::error_code error;
    // Compares the identity of the two files, not their contents: a copy, as StoreHashedFile makes
    // when linking fails, gives false, and so does a missing file.
    return !m_Folder.empty() && std::filesystem::equivalent(PathOf(kind, key), file, error) && !error;
}

bool DerivedCache::LoadHashed(const std::string& kind, uint64_t key, std::vector<uint8_t>& bytes, bool counted)
{
    if (m_Folder.empty())
        return false;
    const bool intact =
        ReadInputFile(PathOf(kind, key), bytes) && HashHolds(kind, key, bytes.data(), bytes.size());
    if (counted)
        ++(intact ? m_Hits : m_Misses);
    // A damaged artefact leaves no bytes with the caller. Without a folder, the early return
    // touches neither the bytes nor the counts.
    if (!intact)
        bytes.clear();
    return intact;
}

bool DerivedCache::Has(const std::string& kind, uint64_t key) const
{
    std::error_code error;
    return !m_Folder.empty() && std::filesystem::is_regular_file(PathOf(kind, key), error);
}

void DerivedCache::Store(const std::string& kind, uint64_t key, const std::vector<uint8_t>& bytes)
{
    if (m_Folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    const std::string path = PathOf(kind, key);
    // The old artefact may be a hard link to a file elsewhere. Writing in place would change that
    // file too; the rename replaces just the name in the cache.
    const std::string temporary = TemporaryBeside(path, "writing");
    FILE* out = std::fopen(temporary.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may fail to reach the disk only at the close, so its result counts too. It
    // also runs after a short write, to let go of the file.
    const bool closed = out != nullptr && std::fclose(out) == 0;
    if (written && closed)
        std::filesystem::rename(temporary, path, error);
    if (!written || !closed || error)
        std::filesystem::remove(temporary, error);
}

void ArtefactWriter::Put(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
}

void ArtefactWriter::Put(const std::string& text)
{
    // "abc" takes 11 bytes: eight for the length, then three for the text.
    Put(uint64_t(text.size()));
    Put(text.data(), text.size());
}

void ArtefactWriter::Put(const std::vector<uint8_t>& bytes)
{
    Put(uint64_t(bytes.size()));
    Put(bytes.data(), bytes.size());
}

// ArtefactReader::Get reads these fields in this same order. A change here needs the same change
// there and a higher kDataBuilderVersion, or older artefacts would be misread.
void ArtefactWriter::Put(const DescribedValue& value)
{
    // A vector's numbers go as they are, without the fields of a value each.
    if (value.isComponents)
    {
        Put(kComponentsTag);
        Put(value.where);
        Put(uint64_t(value.components.size()));
        Put(value.components.data(), value.components.size() * sizeof(double));
        return;
    }
    Put(uint64_t(value.kind));
    Put(value.number);
    Put(value.text);
    Put(value.referenceID);
    Put(value.referenceComponent);
    Put(value.where);
    Put(uint64_t(value.elements.size()));
    for (const DescribedValue& element : value.elements)
        Put(element);
    Put(uint64_t(value.fields.size()));
    for (const auto& [name, field] : value.fields)
    {
        Put(name);
        Put(field);
    }
}

bool ArtefactReader::Get(void* data, size_t size)
{
    // m_At never passes the end, so the subtraction cannot wrap, whereas m_At + size could with a
    // huge stored size. A refused read moves nothing.
    if (size > m_Bytes.size() - m_At)
        return false;
    // An empty vector may give a null pointer, which memcpy must not be handed.
    if (size == 0)
        return true;
    std::memcpy(data, m_Bytes.data() + m_At, size);
    m_At += size;
    return true;
}

bool ArtefactReader::Get(std::string& text)
{
    uint64_t size = 0;
    // The length is checked before anything is allocated: a stored length of 1000 with 20 bytes
    // left fails here.
    if (!Get(size) || size > m_Bytes.size() - m_At)
        return false;
    text.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_At), size_t(size));
    m_At += size_t(size);
    return true;
}

bool ArtefactReader::Get(std::vector<uint8_t>& bytes)
{
    uint64_t size = 0;
    if (!Get(size) || size > m_Bytes.size() - m_At)
        return false;
    bytes.assign(m_Bytes.begin() + ptrdiff_t(m_At), m_Bytes.begin() + ptrdiff_t(m_At + size));
    m_At += size_t(size);
    return true;
}

// Expects a fresh value: fields it already has are not cleared, and isComponents is not set back
// to false.
bool ArtefactReader::Get(DescribedValue& value, int depth)
{
    uint64_t kind = 0, count = 0;
    // Limits the recursion, so that damaged bytes cannot exhaust the stack: the outermost value
    // has depth 0, 64 is still read and 65 is refused.
    if (depth > 64 || !Get(kind))
        return false;
    if (kind == kComponentsTag)
    {
        // Divides instead of multiplying the count, which could overflow: 40 bytes left allow at
        // most 5 numbers.
        if (!Get(value.where) || !Get(count) || count > (m_Bytes.size() - m_At) / sizeof(double))
            return false;
        value.kind = DescribedValue::kList;
        value.isComponents = true;
        value.components.resize(size_t(count));
        return Get(value.components.data(), value.components.size() * sizeof(double));
    }
    // An element takes at least one byte, so a count above the bytes left is false; the test also
    // bounds the resize below.
    if (kind > DescribedValue::kAsset || !Get(value.number) || !Get(value.text) ||
        !Get(value.referenceID) || !Get(value.referenceComponent) || !Get(value.where) || !Get(count) ||
        count > m_Bytes.size() - m_At)
        return false;
    value.kind = DescribedValue::Kind(kind);
    value.elements.resize(size_t(count));
    for (DescribedValue& element : value.elements)
        if (!Get(element, depth + 1))
            return false;
    if (!Get(count) || count > m_Bytes.size() - m_At)
        return false;
    for (uint64_t i = 0; i < count; ++i)
    {
        // Written in the map's order: each name goes in at the end.
        std::string name;
        if (!Get(name) || !Get(value.fields.try_emplace(value.fields.end(), std::move(name))->second, depth + 1))
            return false;
    }
    return true;
}
