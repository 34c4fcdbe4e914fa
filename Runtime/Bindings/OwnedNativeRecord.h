#pragma once

#include "Runtime/Mono/ScriptingAPI.h"

inline constexpr const char* kOwnedRecordFieldName = "m_Ptr";
// The GUI's records (styles, style states, offsets, events) name their field so.
inline constexpr const char* kGUIRecordFieldName = "nativeHandle";

// For managed classes that own one native record through their first field (an IntPtr, named
// FieldName): the object creates the record in its constructor and frees it from its finalizer.
// Each Record type belongs to one managed class, whose field is looked up once.
template <class Record, const char* const& FieldName = kOwnedRecordFieldName>
class OwnedNativeRecord
{
public:
    // Null for a null object or one whose record is gone.
    static Record* Of(MonoObject* self)
    {
        if (self == nullptr)
            return nullptr;
        // Read in place: every GUI call asks for its record, and the field is a plain IntPtr.
        return *reinterpret_cast<Record**>(reinterpret_cast<char*>(self) + Offset(self));
    }

    // The record, or null with a NullReferenceException (empty message) pending.
    static Record* OrRaise(MonoObject* self)
    {
        Record* record = Of(self);
        if (record == nullptr)
            RaiseNullReferenceExceptionNoMessage();
        return record;
    }

    // Hands the object a record made elsewhere (null: none); the old one is the caller's.
    static void Set(MonoObject* self, Record* record) { mono_field_set_value(self, Field(self), &record); }

    // The new record belongs to the object until Destroy.
    static Record* Create(MonoObject* self)
    {
        Record* record = new Record();
        mono_field_set_value(self, Field(self), &record);
        return record;
    }

    // The pointer is cleared with the record, so a later call finds none rather than a freed one.
    static void Destroy(MonoObject* self)
    {
        Record* record = Of(self);
        if (record == nullptr)
            return;
        delete record;
        record = nullptr;
        mono_field_set_value(self, Field(self), &record);
    }

private:
    static MonoClassField* Field(MonoObject* self)
    {
        static MonoClassField* s_Field = mono_class_get_field_from_name(mono_object_get_class(self), FieldName);
        return s_Field;
    }

    // From the object's start, header included.
    static uint32_t Offset(MonoObject* self)
    {
        static const uint32_t s_Offset = mono_field_get_offset(Field(self));
        return s_Offset;
    }
};

template <class Record>
using GUIRecordHandle = OwnedNativeRecord<Record, kGUIRecordFieldName>;
