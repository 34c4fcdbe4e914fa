/*
 * Feeds libjpeg from one block of memory: the whole block is offered as the input buffer at the
 * start, so a refill is asked for only once the data has run out. Each refill then supplies a
 * two-byte end marker kept in the source record.
 */
#include "Runtime/Textures/JPEGMemorySource.h"

#include <jerror.h>

namespace
{
struct MemorySource
{
    // Must stay first: FillInputBuffer casts the library's pointer to this member back to the
    // whole record.
    jpeg_source_mgr manager;
    JOCTET fakeEndOfImage[2];
};

void InitSource(j_decompress_ptr)
{
}

void TermSource(j_decompress_ptr)
{
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    MemorySource* source = reinterpret_cast<MemorySource*>(cinfo->src);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->fakeEndOfImage[0] = 0xFF;
    source->fakeEndOfImage[1] = JPEG_EOI;
    source->manager.next_input_byte = source->fakeEndOfImage;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = cinfo->src;
    // Skipping 10 bytes with 4 left takes three refills of 2 and ends with an empty buffer.
    while (count > long(source->bytes_in_buffer))
    {
        count -= long(source->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}
} // namespace

void jpeg_memory_src(j_decompress_ptr cinfo, const unsigned char* data, size_t size)
{
    // The permanent pool keeps the record until the decompressor is destroyed.
    if (cinfo->src == nullptr)
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    jpeg_source_mgr* source = cinfo->src;
    source->init_source = &InitSource;
    source->fill_input_buffer = &FillInputBuffer;
    source->skip_input_data = &SkipInputData;
    source->resync_to_restart = &jpeg_resync_to_restart;
    source->term_source = &TermSource;
    source->next_input_byte = data;
    source->bytes_in_buffer = size;
}
