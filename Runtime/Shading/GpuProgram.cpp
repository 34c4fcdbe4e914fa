#include "Runtime/Shading/GpuProgram.h"

#include "Runtime/Shading/FastPropertyName.h"

namespace
{
std::unique_ptr<GpuProgram> CreateTextProgram(const std::string& text, ShaderErrors&)
{
    return std::make_unique<GpuProgram>(text);
}

GpuProgramCreator s_Creator = CreateTextProgram;

int32_t NameID(const char* name) { return FastPropertyName(name).index; }
} // namespace

bool IsGpuProgramTextSupported(const std::string& text)
{
    return text.compare(0, 6, "!!GLES") == 0;
}

void SetGpuProgramCreator(GpuProgramCreator creator)
{
    s_Creator = creator ? creator : CreateTextProgram;
}

std::unique_ptr<GpuProgram> CreateGpuProgram(const std::string& text, ShaderErrors& errors)
{
    return s_Creator(text, errors);
}

void GpuProgramParameters::AddVectorParam(int32_t index, int32_t type, int32_t rows, const char* name)
{
    m_Values.push_back(ValueParam{NameID(name), index, type, rows, 1});
}

void GpuProgramParameters::AddMatrixParam(int32_t index, const char* name, int32_t rows, int32_t columns)
{
    m_Values.push_back(ValueParam{NameID(name), index, 0, rows, columns});
}

void GpuProgramParameters::AddTextureParam(int32_t unit, int32_t dimension, const char* name,
                                           int32_t sampler)
{
    m_Textures.push_back(TextureParam{NameID(name), unit, dimension, sampler});
}

void GpuProgramParameters::AddBufferParam(int32_t index, const char* name)
{
    m_Buffers.push_back(BufferParam{NameID(name), index});
}
