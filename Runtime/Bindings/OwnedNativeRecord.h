#pragma once

#include "Runtime/Mono/ScriptingAPI.h"

// For managed classes that own one native record through their first field, m_Ptr (an IntPtr):
// the object creates the record in its constructor and frees it from its finalizer. Each Record
// type belongs to one managed class, whose field is looked up once.
template <class Record>
class OwnedNativeRecord
{
public:
    // Null for a null object or one whose record is gone.
    static Record* Of(MonoObject* self)
    {
        if (self == nullptr)
            return nullptr;
        Record* record = nullptr;
        mono_field_get_value(self, Field(self), &record);
        return record;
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
        static MonoClassField* s_Field = mono_class_get_field_from_name(mono_object_get_class(self), "m_Ptr");
        return s_Field;
    }
};
