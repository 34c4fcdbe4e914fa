#pragma once

#include "Runtime/Core/ISubstanceKit.h"
#include "Runtime/Core/NamedObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class ProceduralMaterial;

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
    // The class's post-initialize callback (graphics start-up) creates the procedural texture
    // system with the host's kit; its cleanup callback destroys it.
    static void CreateSubstanceSystem();
    static void DestroySubstanceSystem();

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

// Links a batch of materials on the calling thread into one linked binary and one kit handle they
// share (a SubstanceHandleRecord): afterwards each material of the batch either holds the record
// or carries the invalid flag. Every package of the batch is left not added. Needs the procedural
// texture system; without it the batch becomes invalid.
void PackSubstances(std::vector<ProceduralMaterial*>& materials);
// Gives each loaded texture of the material a formatted output of the linker (its channels by
// the texture's usage and alpha source, its kit format by its texture format), keeps the graph
// output as the texture's unlinked identifier and marks the textures that inputs alter.
bool ShuffleOutputs(SubstanceLinker* linker, ProceduralMaterial& material);
// The linker's renumbering report for the material being packed on this thread: an output
// (kind 0) renumbers the first texture of that output, an input (kind 1) the first input of that
// identifier.
void OnLinkerUidChanged(int kind, uint32_t oldId, uint32_t newId);
