#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Loading/TransferFunctionRegistry.h"

void PreloadData::GetAssetInstanceIDs(std::vector<int>& out) const
{
    out.clear();
    out.reserve(m_Assets.size());
    for (const PPtr<Object>& asset : m_Assets)
        out.push_back(asset.GetInstanceID());
}

void PreloadData::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "PreloadData", sizeof(PreloadData),
                              ProduceObject<PreloadData>, false);
    ::RegisterTransferFunctions<PreloadData>();
}

void PreloadData::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
