#pragma once

#include "Tools/DataBuilder/SceneDescription.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The builder's version as the cache keeps it: a build by another version never takes an
// artefact made by this one. Raise it whenever what an artefact holds or how it is made changes.
constexpr const char* kDataBuilderVersion = "vorta-data-builder 5";

// A 64-bit FNV-1a-style hash over everything an artefact is made from, eight bytes a step.
struct InputHash
{
    uint64_t value = 14695981039346656037ULL;
    void Add(const void* data, size_t size);
    void Add(const std::string& text);
    void Add(uint64_t number) { Add(&number, sizeof number); }
    void Add(double number) { Add(&number, sizeof number); }
    // The kind, numbers, texts, elements and fields of a described value.
    void Add(const DescribedValue& value);
};

// Bytes given in pieces, one after another.
using BytePieces = std::initializer_list<std::pair<const uint8_t*, size_t>>;

// The value a fresh InputHash takes from adding the pieces joined into one block, without
// joining them.
uint64_t HashOfPieces(BytePieces pieces);

// Artefacts made from the content (packed atlases, baked fonts), kept in a folder under the hash
// of their inputs and the builder's version, so that a build remakes only what changed. An
// empty folder keeps nothing. Files are written beside their place (under a name no other
// writer uses) and renamed over it; one that cannot be read counts as absent. Its calls may come
// from several threads at once.
class DerivedCache
{
public:
    // Held by a job while it takes an artefact from the cache or makes and keeps it: a second job
    // after the same artefact waits for the first and then takes what it kept, so two jobs never
    // make one artefact twice and the counts of made and taken artefacts are those of one job.
    // Does nothing without a folder (nothing is shared then).
    class Making
    {
    public:
        Making(DerivedCache* cache, const std::string& kind, uint64_t key);
        ~Making();
        Making(const Making&) = delete;
        Making& operator=(const Making&) = delete;

    private:
        DerivedCache* m_Cache = nullptr;
        std::pair<std::string, uint64_t> m_Artefact;
    };

    void SetFolder(const std::string& folder) { m_Folder = folder; }
    // The builder version every artefact is kept under, with its kind and key (kDataBuilderVersion
    // unless set): artefacts kept by another version are not seen, whatever their keys.
    void SetVersion(const std::string& version) { m_Version = version; }
    // True when an artefact of the key is kept and `take` accepts its bytes.
    // Counted: whether the hit or miss counts among the artefacts made and taken (the builder's
    // report of atlases and fonts); its own bookkeeping is not counted.
    bool Load(const std::string& kind, uint64_t key, const std::function<bool(const std::vector<uint8_t>&)>& take,
              bool counted = true);
    void Store(const std::string& kind, uint64_t key, const std::vector<uint8_t>& bytes);
    // Bytes kept with a hash of them beside them (a cheap check for artefacts whose own form
    // cannot tell they are damaged), taken back only while the hash still holds. With
    // `fileOfTheBytes`, a file that holds exactly these bytes, the artefact is a second name of
    // that file where the file system allows, so nothing is written twice; a later change to that
    // file in place shows as damage.
    void StoreHashed(const std::string& kind, uint64_t key, const std::vector<uint8_t>& bytes,
                     const std::string& fileOfTheBytes = "");
    bool LoadHashed(const std::string& kind, uint64_t key, std::vector<uint8_t>& bytes, bool counted = true);
    // The same for a file and the hash of its bytes (HashOfPieces, or InputHash over them).
    void StoreHashedFile(const std::string& kind, uint64_t key, const std::string& file, uint64_t hash);
    // Whether the bytes are those kept under the key as StoreHashed kept them.
    bool HashHolds(const std::string& kind, uint64_t key, const uint8_t* bytes, size_t size) const;
    // Lets go of the artefact of the key (its hash first: an artefact without it counts as absent).
    void Remove(const std::string& kind, uint64_t key);
    // Whether the artefact of the key is a second name of the file (StoreHashedFile's link).
    bool IsNameOf(const std::string& kind, uint64_t key, const std::string& file) const;
    // Where the artefact of the key is kept.
    std::string ArtefactPath(const std::string& kind, uint64_t key) const { return PathOf(kind, key); }
    // Whether an artefact of the key is kept (not whether it is intact: Load says that).
    bool Has(const std::string& kind, uint64_t key) const;
    bool IsEnabled() const { return !m_Folder.empty(); }
    size_t GetHits() const { return m_Hits; }
    size_t GetMisses() const { return m_Misses; }

private:
    std::string PathOf(const std::string& kind, uint64_t key) const;
    std::string m_Folder;
    std::string m_Version = kDataBuilderVersion;
    std::atomic<size_t> m_Hits{0};
    std::atomic<size_t> m_Misses{0};
    std::mutex m_MakingLock;
    std::condition_variable m_MakingDone;
    std::set<std::pair<std::string, uint64_t>> m_BeingMade;
};

// A whole input file in one read; false when it cannot be read.
bool ReadInputFile(const std::string& path, std::vector<uint8_t>& bytes);

// A file's bytes mapped for reading (a large file read without copying it); not open when the
// path names no regular file that can be mapped.
class MappedInputFile
{
public:
    explicit MappedInputFile(const std::string& path);
    ~MappedInputFile();
    MappedInputFile(const MappedInputFile&) = delete;
    MappedInputFile& operator=(const MappedInputFile&) = delete;
    bool IsOpen() const { return m_Data != nullptr; }
    const uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

private:
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
};

// The bytes of artefacts as the cache keeps them.
class ArtefactWriter
{
public:
    void Put(const void* data, size_t size);
    void Put(uint64_t number) { Put(&number, sizeof number); }
    void Put(double number) { Put(&number, sizeof number); }
    void Put(const std::string& text);
    void Put(const std::vector<uint8_t>& bytes);
    void Put(const DescribedValue& value);
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// Reads what an ArtefactWriter wrote; every read fails once the bytes run out or do not fit.
class ArtefactReader
{
public:
    explicit ArtefactReader(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    bool Get(void* data, size_t size);
    bool Get(uint64_t& number) { return Get(&number, sizeof number); }
    bool Get(double& number) { return Get(&number, sizeof number); }
    bool Get(std::string& text);
    bool Get(std::vector<uint8_t>& bytes);
    bool Get(DescribedValue& value, int depth = 0);
    bool AtEnd() const { return m_At == m_Bytes.size(); }
    size_t Remaining() const { return m_Bytes.size() - m_At; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_At = 0;
};
