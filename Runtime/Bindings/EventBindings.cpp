#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Loading/GUIInputEvent.h"

#include <mutex>
#include <unordered_map>

// VortaEngine.Event: the managed object's first field points to a GUIInputEvent. Every record is
// made by an event's constructor; an event made from a native address views the record of
// another. A script can hand over any number as an address, so only the records of live events
// are followed, and a record lives while any event holds it: a view never frees it under its
// maker, nor the maker under a view.

namespace
{
using EventHandle = GUIRecordHandle<GUIInputEvent>;

struct Vector2Value
{
    float x;
    float y;
};

// Each record with the number of events holding it. Finalizers run on the runtime's finalizer
// thread, also while the process runs its exit handlers: both are never destroyed.
std::mutex& s_EventRecordsMutex = *new std::mutex();
std::unordered_map<GUIInputEvent*, int>& s_EventRecords = *new std::unordered_map<GUIInputEvent*, int>();

void Event_Adopt(MonoObject* self, GUIInputEvent* record)
{
    {
        std::lock_guard<std::mutex> lock(s_EventRecordsMutex);
        s_EventRecords.emplace(record, 1);
    }
    EventHandle::Set(self, record);
}

void Event_Init(MonoObject* self)
{
    Event_Adopt(self, new GUIInputEvent());
}

void Event_InitCopy(MonoObject* self, MonoObject* other)
{
    GUIInputEvent* source = EventHandle::OrRaise(other);
    if (source == nullptr)
        return;
    Event_Adopt(self, new GUIInputEvent(*source));
}

// The record at the address when a live event holds it (one more holder when hold is set);
// else null, with an argument exception pending.
GUIInputEvent* EventRecordOrRaise(intptr_t address, bool hold)
{
    auto* record = reinterpret_cast<GUIInputEvent*>(address);
    {
        std::lock_guard<std::mutex> lock(s_EventRecordsMutex);
        auto found = s_EventRecords.find(record);
        if (found != s_EventRecords.end())
        {
            if (hold)
                ++found->second;
            return record;
        }
    }
    RaiseArgumentException("The address %p is not an event record of the engine", reinterpret_cast<void*>(address));
    return nullptr;
}

// A null address makes an event without a record, whose members raise.
void Event_InitPtr(MonoObject* self, intptr_t address)
{
    if (address == 0)
        return;
    if (GUIInputEvent* record = EventRecordOrRaise(address, true))
        EventHandle::Set(self, record);
}

// The last event to let go of a record frees it.
void Event_Cleanup(MonoObject* self)
{
    GUIInputEvent* record = EventHandle::Of(self);
    if (record == nullptr)
        return;
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(s_EventRecordsMutex);
        auto found = s_EventRecords.find(record);
        if (found != s_EventRecords.end() && --found->second == 0)
        {
            s_EventRecords.erase(found);
            last = true;
        }
    }
    if (last)
        delete record;
    EventHandle::Set(self, nullptr);
}

int Event_get_rawType(MonoObject* self)
{
    GUIInputEvent* record = EventHandle::OrRaise(self);
    return record != nullptr ? record->type : 0;
}

int Event_get_type(MonoObject* self)
{
    GUIInputEvent* record = EventHandle::OrRaise(self);
    return record != nullptr ? GetGUIState().GetEventTypeFiltered(*record) : 0;
}

int Event_GetTypeForControl(MonoObject* self, int controlID)
{
    GUIInputEvent* record = EventHandle::OrRaise(self);
    return record != nullptr ? GetGUIState().GetEventTypeForControl(*record, controlID) : 0;
}

void Event_set_type(MonoObject* self, int type)
{
    if (GUIInputEvent* record = EventHandle::OrRaise(self))
        record->type = type;
}

// Where a record keeps its type: the managed GUI reads it there for the types no filter changes.
int Event_Internal_GetTypeOffset()
{
    static const GUIInputEvent s_Probe;
    return static_cast<int>(reinterpret_cast<const char*>(&s_Probe.type) - reinterpret_cast<const char*>(&s_Probe));
}

void Event_Use(MonoObject* self)
{
    if (GUIInputEvent* record = EventHandle::OrRaise(self))
        record->type = GUIState::kUsed;
}

void Event_SetMousePosition(MonoObject* self, const Vector2Value* value)
{
    if (GUIInputEvent* record = EventHandle::OrRaise(self))
        record->mousePosition = {value->x, value->y};
}

void Event_GetMousePosition(MonoObject* self, Vector2Value* value)
{
    if (GUIInputEvent* record = EventHandle::OrRaise(self))
        *value = {record->mousePosition.x, record->mousePosition.y};
}

void Event_SetMouseDelta(MonoObject* self, const Vector2Value* value)
{
    if (GUIInputEvent* record = EventHandle::OrRaise(self))
        record->delta = {value->x, value->y};
}

void Event_GetMouseDelta(MonoObject* self, Vector2Value* value)
{
    if (GUIInputEvent* record = EventHandle::OrRaise(self))
        *value = {record->delta.x, record->delta.y};
}

// One getter and setter per plain field of the record.
template <class Value, Value GUIInputEvent::*Field>
Value Event_GetField(MonoObject* self)
{
    GUIInputEvent* record = EventHandle::OrRaise(self);
    return record != nullptr ? record->*Field : Value();
}

template <class Value, Value GUIInputEvent::*Field>
void Event_SetField(MonoObject* self, Value value)
{
    if (GUIInputEvent* record = EventHandle::OrRaise(self))
        record->*Field = value;
}

// Character and key code keep only the low 16 bits of the managed value.
uint16_t Event_get_character(MonoObject* self) { return Event_GetField<uint16_t, &GUIInputEvent::character>(self); }
void Event_set_character(MonoObject* self, uint16_t value) { Event_SetField<uint16_t, &GUIInputEvent::character>(self, value); }

int Event_get_keyCode(MonoObject* self) { return Event_GetField<uint16_t, &GUIInputEvent::keyCode>(self); }
void Event_set_keyCode(MonoObject* self, int value)
{
    Event_SetField<uint16_t, &GUIInputEvent::keyCode>(self, static_cast<uint16_t>(value));
}

MonoString* Event_get_commandName(MonoObject* self)
{
    GUIInputEvent* record = EventHandle::OrRaise(self);
    if (record == nullptr)
        return nullptr;
    const char* name = record->GetCommandName();
    return NewScriptingString(name != nullptr ? name : "");
}

// A null string clears the name, so the record never holds a dangling one.
void Event_set_commandName(MonoObject* self, MonoString* name)
{
    GUIInputEvent* record = EventHandle::OrRaise(self);
    if (record == nullptr)
        return;
    if (name == nullptr)
    {
        record->SetCommandName(nullptr);
        return;
    }
    record->SetCommandName(ScriptingStringToUTF8(name).c_str());
}

// A null address leaves the current event as it is: the state always has one.
void Event_Internal_SetNativeEvent(intptr_t address)
{
    if (address == 0)
        return;
    if (GUIInputEvent* record = EventRecordOrRaise(address, false))
        GetGUIState().m_CurrentEvent = record;
}

using InternalCalls::Add;

template <class Function>
const void* EventCall(Function function)
{
    return reinterpret_cast<const void*>(function);
}
} // namespace

void RegisterEventBindings()
{
    Add("VortaEngine.Event::Init", EventCall(&Event_Init));
    Add("VortaEngine.Event::Cleanup", EventCall(&Event_Cleanup));
    Add("VortaEngine.Event::InitCopy", EventCall(&Event_InitCopy));
    Add("VortaEngine.Event::InitPtr", EventCall(&Event_InitPtr));
    Add("VortaEngine.Event::get_rawType", EventCall(&Event_get_rawType));
    Add("VortaEngine.Event::get_type", EventCall(&Event_get_type));
    Add("VortaEngine.Event::set_type", EventCall(&Event_set_type));
    Add("VortaEngine.Event::GetTypeForControl", EventCall(&Event_GetTypeForControl));
    Add("VortaEngine.Event::INTERNAL_CALL_Internal_SetMousePosition", EventCall(&Event_SetMousePosition));
    Add("VortaEngine.Event::Internal_GetMousePosition", EventCall(&Event_GetMousePosition));
    Add("VortaEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta", EventCall(&Event_SetMouseDelta));
    Add("VortaEngine.Event::Internal_GetMouseDelta", EventCall(&Event_GetMouseDelta));
    Add("VortaEngine.Event::get_button", EventCall(&Event_GetField<int, &GUIInputEvent::button>));
    Add("VortaEngine.Event::set_button", EventCall(&Event_SetField<int, &GUIInputEvent::button>));
    Add("VortaEngine.Event::get_modifiers", EventCall(&Event_GetField<int, &GUIInputEvent::modifiers>));
    Add("VortaEngine.Event::set_modifiers", EventCall(&Event_SetField<int, &GUIInputEvent::modifiers>));
    Add("VortaEngine.Event::get_pressure", EventCall(&Event_GetField<float, &GUIInputEvent::pressure>));
    Add("VortaEngine.Event::set_pressure", EventCall(&Event_SetField<float, &GUIInputEvent::pressure>));
    Add("VortaEngine.Event::get_clickCount", EventCall(&Event_GetField<int, &GUIInputEvent::clickCount>));
    Add("VortaEngine.Event::set_clickCount", EventCall(&Event_SetField<int, &GUIInputEvent::clickCount>));
    Add("VortaEngine.Event::get_character", EventCall(&Event_get_character));
    Add("VortaEngine.Event::set_character", EventCall(&Event_set_character));
    Add("VortaEngine.Event::get_commandName", EventCall(&Event_get_commandName));
    Add("VortaEngine.Event::set_commandName", EventCall(&Event_set_commandName));
    Add("VortaEngine.Event::get_keyCode", EventCall(&Event_get_keyCode));
    Add("VortaEngine.Event::set_keyCode", EventCall(&Event_set_keyCode));
    Add("VortaEngine.Event::Internal_SetNativeEvent", EventCall(&Event_Internal_SetNativeEvent));
    Add("VortaEngine.Event::Use", EventCall(&Event_Use));
    Add("VortaEngine.Event::Internal_GetTypeOffset", EventCall(&Event_Internal_GetTypeOffset));
}
