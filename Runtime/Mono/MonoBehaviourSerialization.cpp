/*
 * Moves a script behaviour's data through four kinds of transfer: writing, reading, reference
 * remapping and type tree building. Each handles the engine's own fields first and the script
 * instance's fields after them, so that the layouts agree. The script reference travels as a local
 * copy, which only a read or a remap that writes back stores into the behaviour.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Core/GameObject.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"

template <class TransferFunction>
void MonoBehaviour::TransferEngineFields(TransferFunction& transfer, PPtr<MonoScript>& script)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
}

template <class TransferFunction>
void MonoBehaviour::TransferInstanceFields(TransferFunction& transfer)
{
    MonoObject* instance = GetInstance();
    MonoClass* klass = GetClass();
    MonoManager* manager = GetMonoManagerPtr();
    // Without these there are no script fields to visit, and the data ends after m_Name.
    if (instance == nullptr || klass == nullptr || manager == nullptr)
        return;
    TransferScriptFields(MakeRootScriptFieldContext(instance, klass, manager->GetCommonClasses()), transfer);
}

void MonoBehaviour::SerializeWrite(BinaryWriteTransfer& transfer)
{
    PPtr<MonoScript> script = m_Script;
    TransferEngineFields(transfer, script);
    TransferInstanceFields(transfer);
}

void MonoBehaviour::SerializeRead(BinaryReadTransfer& transfer)
{
    PPtr<MonoScript> script = m_Script;
    TransferEngineFields(transfer, script);
    if (transfer.HasFailed())
        return;
    // Applied before TransferInstanceFields asks for the instance and class; a failed read returns
    // above and keeps the old script.
    SetScript(script);
    TransferInstanceFields(transfer);
}

void MonoBehaviour::SerializeRemap(PPtrRemapTransfer& transfer)
{
    PPtr<MonoScript> script = m_Script;
    TransferEngineFields(transfer, script);
    if (transfer.IsWritingBack())
        SetScript(script);
    TransferInstanceFields(transfer);
}

void MonoBehaviour::SerializeTypeTree(TypeTreeTransfer& transfer)
{
    transfer.BeginTransfer("Base", "MonoBehaviour", nullptr, kNoMetaFlags);
    PPtr<MonoScript> script = m_Script;
    TransferEngineFields(transfer, script);
    TransferInstanceFields(transfer);
    transfer.EndTransfer();
}
