#pragma once

#include "Runtime/Core/NamedObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The bytes of one procedural package: the graphs (prototypes) procedural materials instantiate.
// It also keeps, by prototype name, the linked binaries of materials that share one; it owns
// them until it is destroyed.
class SubstanceArchive : public NamedObject
{
public:
    static constexpr int kClassID = 184;

    SubstanceArchive(MemLabelId label, int mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    // Stored layout: the named-object part, "m_PackageData" (bytes, aligned to 4 twice).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_PackageData, "m_PackageData");
        transfer.Align();
        transfer.Align();
    }

    const std::vector<uint8_t>& GetPackageData() const { return m_PackageData; }
    void SetPackageData(std::vector<uint8_t> bytes) { m_PackageData = std::move(bytes); }

    bool HasLinkedData(const std::string& prototype) const { return m_LinkedData.count(prototype) != 0; }
    // Null when nothing is kept under the name; owned by the package.
    const uint8_t* GetLinkedData(const std::string& prototype) const;
    // Keeps a copy of `size` bytes under the name (only the bytes: a linked binary states its own
    // length). False, with a warning, when something is kept under the name already or the copy
    // cannot be allocated.
    bool SaveLinkedData(const std::string& prototype, const void* data, size_t size);

    // The state of the batch being linked: whether the package was added to its linker, and the
    // prototypes added from it.
    bool IsAdded() const { return m_Added; }
    void SetAdded(bool added) { m_Added = added; }
    std::set<std::string>& GetAddedNames() { return m_AddedNames; }

protected:
    ~SubstanceArchive() override;

private:
    std::vector<uint8_t> m_PackageData;
    bool m_Added = false;
    std::set<std::string> m_AddedNames;
    std::map<std::string, uint8_t*> m_LinkedData;
};
