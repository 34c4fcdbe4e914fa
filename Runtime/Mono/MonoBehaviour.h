#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <string>

class MonoScript;
struct ObjectGUIState;
struct MessageData;

// The component that hosts one instance of a managed script class, on a game object or, for
// classes deriving from ScriptableObject, alone. It creates the instance of the script named by
// m_Script, links it to itself and calls the script's methods at fixed points of its life and
// of the frame. Main thread only.
class MonoBehaviour : public Behaviour
{
public:
    static constexpr int kClassID = 114;

    MonoBehaviour(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in for class 114; after the core classes are enrolled.
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasInstanceDependentLayout() const override { return true; }
    // The engine messages the script implements, as bits other components read.
    uint32_t GetSupportedMessagesMask() override { return GetImplementedCallbackMask(); }
    uint32_t GetImplementedCallbackMask() const;
    // The destroy hook: OnDisable/OnDisableINTERNAL for script objects, then OnDestroy.
    void PrepareForDestroy() override;
    void Deactivate(int deactivateMode) override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Once Start has run: the script method's compiled entry on the instance, when it has one.
    bool GetDirectCall(BehaviourCall call, BehaviourDirectCall& direct) override;

    // Stored form: the behaviour part, "m_Script", "m_Name", then the script instance's
    // serialized fields (only when there is an instance). Reading and remapping with write-back
    // give the script to SetScript, so the instance exists before its fields are read.
    void SerializeWrite(BinaryWriteTransfer& transfer) override;
    void SerializeRead(BinaryReadTransfer& transfer) override;
    void SerializeRemap(PPtrRemapTransfer& transfer) override;
    void SerializeTypeTree(TypeTreeTransfer& transfer) override;

    // Script and instance.
    void SetScript(const PPtr<MonoScript>& script, MonoObject* existing = nullptr);
    PPtr<MonoScript> GetScript() const { return m_Script; }
    void RebuildScriptInstance(MonoObject* existing = nullptr);
    void ReleaseScriptInstance();
    MonoObject* GetInstance() const { return reinterpret_cast<MonoObject*>(GetManagedObject()); }
    MonoClass* GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int GetScriptType() const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    void ResetAndAwake();
    bool GetUseGUILayout() const { return m_UseGUILayout != 0; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }
    bool IsDestroying() const { return m_IsDestroying != 0; }
    bool DidAwake() const { return m_DidAwake != 0; }
    bool DidStart() const { return m_DidStart != 0; }
    // The cached method of a table entry; null when the script lacks it or has no instance.
    ScriptingMethod* GetMethod(int entry) const
    {
        return m_Methods != nullptr ? (*m_Methods)[static_cast<size_t>(entry)] : nullptr;
    }

    // Script calls.
    bool CallMethodLogged(ScriptingMethod* method);
    bool CallMethodByName(const char* name);
    ScriptingMethod* FindMethod(const char* name) const;
    // The script filter the audio module made for this behaviour's OnAudioFilterRead, or null.
    struct AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    void SetAudioCustomFilter(struct AudioCustomFilter* filter) { m_AudioCustomFilter = filter; }
    // Calls a method with at most one argument, converting the argument to the parameter.
    MonoObject* CallMethodWithArgument(ScriptingMethod* method, MonoObject* argument, MonoObject** exception);
    Coroutine* InvokeMethodOrCoroutine(ScriptingMethod* method, MonoObject* argument);
    void CallOnRenderObject();
    // The list behaviours with "OnRenderObject" join while enabled (the camera manager's); none
    // while no render module is present.
    using RenderObjectListProvider = List<Behaviour>* (*)();
    static void SetRenderObjectListProvider(RenderObjectListProvider provider);
    // "OnRenderImage" (source, destination), with the render textures' wrappers (null for the
    // back buffer); false when the script has none or it threw.
    bool CallOnRenderImage(Object* source, Object* destination);
    // Whether the script's "OnRenderImage" carries ImageEffectOpaque / ImageEffectTransformsToLDR.
    bool RenderImageAfterOpaque() const { return m_ScriptCache != nullptr && m_ScriptCache->renderImageAfterOpaque; }
    bool RenderImageTransformsToLDR() const
    {
        return m_ScriptCache != nullptr && m_ScriptCache->renderImageTransformsToLDR;
    }
    // Told when a behaviour with "OnRenderImage" is enabled (added) or disabled, so that the
    // render module can make it an image filter of its game object's camera.
    using ImageFilterHook = void (*)(MonoBehaviour& behaviour, bool added);
    static void SetImageFilterHook(ImageFilterHook hook);
    bool WillUnloadScriptableObject();

    // The GUI reaches scripts through these; the GUI module fills them. Null: no GUI.
    struct GUIHooks
    {
        // The OnGUI dispatch's list, which behaviours with a GUI method join while enabled.
        List<Behaviour>* (*guiList)();
        // Around the GUI method: the root clip and the behaviour's GUI record entered...
        void (*begin)(ObjectGUIState& state);
        // ...and left again: the record, then the clip stack (ended, or emptied after an
        // exception, when its balance means nothing).
        void (*end)(bool afterException);
        // Whether the current GUI event is used.
        bool (*eventUsed)();
        // A behaviour's GUI record, made on first request and destroyed with the behaviour.
        ObjectGUIState* (*createState)();
        void (*destroyState)(ObjectGUIState* state);
    };
    static void SetGUIHooks(const GUIHooks* hooks);
    // Runs the script's GUI method for the current GUI event (starting the behaviour first when
    // it has not started); true when the event is used afterwards. False at once without an
    // instance or a GUI method, and after an exception.
    bool DoGUI(int layoutType, int skinMode);
    // Created on first request; destroyed with the behaviour.
    ObjectGUIState& GetObjectGUIState();
    BehaviourListNode& GetGUINode() { return m_GUINode; }
    bool HasGUIMethod() const { return GetMethod(kGUI) != nullptr; }

    // Engine messages (the class's generic message handler).
    bool CanHandleNotifyMessage(int messageID) const;
    void HandleNotifyMessage(int messageID, MessageData& data);

    // Coroutines.
    CoroutineList& GetActiveCoroutines() { return m_ActiveCoroutines; }
    MonoObject* StartCoroutineManaged(const char* name, MonoObject* argument);
    void StopCoroutineByName(const char* name);
    void StopAllCoroutines();

    // Delayed invokes of script methods by name.
    void InvokeRepeating(const char* name, float delay, float repeatRate);
    void CancelInvoke(const char* name);
    void CancelAllInvokes();
    bool IsInvoking(const char* name) const;
    bool IsInvokingAny() const;

    // The delayed-call callbacks this class schedules.
    static void DelayedStartCall(Object* object, void* userData);
    static void CallInvokedScriptMethod(Object* object, void* userData);

protected:
    ~MonoBehaviour() override;

private:
    template <class TransferFunction>
    void TransferEngineFields(TransferFunction& transfer, PPtr<MonoScript>& script);
    template <class TransferFunction>
    void TransferInstanceFields(TransferFunction& transfer);
    void InstantiateScriptInstance(MonoObject* existing);
    void CallUpdateMethod(int entry);
    void CallStartOnce();
    void CallAwakeOnce();
    void RegisterBehaviourCallbacks();
    void ResetDirectCalls();
    bool IsOwnerActive() const;

    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    const std::vector<ScriptingMethod*>* m_Methods = nullptr;
    CoroutineList m_ActiveCoroutines;
    BehaviourManagerNode m_UpdateNode{this};
    BehaviourManagerNode m_FixedUpdateNode{this};
    BehaviourManagerNode m_LateUpdateNode{this};
    BehaviourListNode m_GUINode{this};
    BehaviourListNode m_OnRenderObjectNode{this};
    ObjectGUIState* m_GUIState = nullptr;
    uint8_t m_DidAwake = 0;
    uint8_t m_DidStart = 0;
    uint8_t m_UseGUILayout = 1;
    uint8_t m_IsDestroying = 0;
    struct AudioCustomFilter* m_AudioCustomFilter = nullptr;
};

// The behaviour when the object is a script component, else null.
MonoBehaviour* ObjectCastToMonoBehaviour(Object* object);
// True while a managed object is still the linked instance of its engine object.
bool IsScriptInstanceLinked(MonoObject* instance);
