#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// Installs a source manager on `cinfo` that reads `size` bytes at `data` (not copied; they must
// outlive the decode). Call after jpeg_create_decompress and before jpeg_read_header; calling
// it again reuses the record. Data that ends early is finished with a fake end-of-image marker
// and the library's premature-end warning, once per refill, instead of an error.
void jpeg_memory_src(j_decompress_ptr cinfo, const unsigned char* data, size_t size);
