"""Independent half-float model for the engine's conversions: numpy's float16.

half_float_model.py FLOATS_IN HALVES_OUT ALL_HALVES_AS_FLOATS_OUT
Reads little-endian float32 values, writes their float16 bits; writes the float32 value of
every one of the 65,536 float16 bit patterns.
"""
import sys

import numpy as np

floats = np.fromfile(sys.argv[1], dtype='<f4')
with np.errstate(over='ignore', invalid='ignore'):
    floats.astype('<f2').view('<u2').tofile(sys.argv[2])
np.arange(65536, dtype='<u2').view('<f2').astype('<f4').tofile(sys.argv[3])
