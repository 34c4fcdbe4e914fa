#!/usr/bin/env python3
"""The layouts of the desktop system's records that the cabinet's platform access mirrors, laid
out by ctypes from the system's structure definitions (field types and packing), for the managed
test of the records' marshalled sizes and offsets. Writes one line a record and one a field:

  RECORD size N
  RECORD FIELD offset N

Usage: win32_layouts.py OUTPUT
"""
import ctypes
import sys
from ctypes import c_char, c_int32, c_int64, c_uint16, c_uint32, c_uint8, c_void_p


class GUID(ctypes.Structure):
    _fields_ = [("Data1", c_uint32), ("Data2", c_uint16), ("Data3", c_uint16), ("Data4", c_uint8 * 8)]


class Overlapped(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("Internal", c_uint32), ("InternalHigh", c_uint32), ("Offset", c_uint32), ("OffsetHigh", c_uint32),
                ("Event", c_void_p)]


class DeviceInterfaceData(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("Size", c_int32), ("InterfaceClassGuid", GUID), ("Flags", c_int32), ("Reserved", c_void_p)]


class DeviceInterfaceDetailData(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("Size", c_int32), ("DevicePath", c_char * 256)]


class HidCaps(ctypes.Structure):
    _pack_ = 1
    _fields_ = [(name, c_uint16) for name in ("Usage", "UsagePage", "InputReportByteLength", "OutputReportByteLength",
                                               "FeatureReportByteLength")] + \
               [("Reserved", c_uint16 * 17)] + \
               [(name, c_uint16) for name in ("NumberLinkCollectionNodes", "NumberInputButtonCaps", "NumberInputValueCaps",
                                               "NumberInputDataIndices", "NumberOutputButtonCaps", "NumberOutputValueCaps",
                                               "NumberOutputDataIndices", "NumberFeatureButtonCaps", "NumberFeatureValueCaps",
                                               "NumberFeatureDataIndices")]


class DeviceBroadcastInterface(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("Size", c_int32), ("DeviceType", c_int32), ("Reserved", c_int32), ("ClassGuid", GUID), ("Name", c_char * 256)]


# LPARAM and WPARAM are pointer-sized; the record takes the platform's natural alignment.
class CWPSTRUCT(ctypes.Structure):
    _fields_ = [("lParam", c_void_p), ("wParam", c_void_p), ("message", c_uint32), ("hwnd", c_void_p)]


class SystemTime(ctypes.Structure):
    _fields_ = [(name, c_uint16) for name in ("Year", "Month", "DayOfWeek", "Day", "Hour", "Minute", "Second", "Milliseconds")]


class TokPriv1Luid(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("Count", c_int32), ("Luid", c_int64), ("Attr", c_int32)]


RECORDS = [("Win32Usb+Overlapped", Overlapped), ("Win32Usb+DeviceInterfaceData", DeviceInterfaceData),
           ("Win32Usb+DeviceInterfaceDetailData", DeviceInterfaceDetailData), ("Win32Usb+HidCaps", HidCaps),
           ("Win32Usb+DeviceBroadcastInterface", DeviceBroadcastInterface), ("WndMsgHook+CWPSTRUCT", CWPSTRUCT),
           ("win32Api+SystemTime", SystemTime), ("win32Api+TokPriv1Luid", TokPriv1Luid)]


def main():
    lines = []
    for name, record in RECORDS:
        lines.append(f"{name} size {ctypes.sizeof(record)}")
        for field, _ in record._fields_:
            lines.append(f"{name} {field} offset {getattr(record, field).offset}")
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
