#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ShaderErrors;

// One GPU program text handed to the device. Until the device compiles programs itself, the
// default creator keeps the text and accepts any "!!GLES" text (see SetGpuProgramCreator).
class GpuProgram
{
public:
    explicit GpuProgram(std::string text) : m_Text(std::move(text)) {}
    virtual ~GpuProgram() = default;

    bool IsSupported() const { return m_Supported; }
    void SetNotSupported() { m_Supported = false; }
    const std::string& GetText() const { return m_Text; }

private:
    std::string m_Text;
    bool m_Supported = true;
};

// Whether this device can take a program written in this text form.
bool IsGpuProgramTextSupported(const std::string& text);

// Creates the program for a text; may add the device's messages to errors. Null when it failed.
using GpuProgramCreator = std::unique_ptr<GpuProgram> (*)(const std::string& text, ShaderErrors& errors);
void SetGpuProgramCreator(GpuProgramCreator creator);
std::unique_ptr<GpuProgram> CreateGpuProgram(const std::string& text, ShaderErrors& errors);

// The parameters a sub-program reads from property sheets.
class GpuProgramParameters
{
public:
    struct ValueParam
    {
        int32_t nameID, index, type, rows, columns;
    };
    struct TextureParam
    {
        int32_t nameID, unit, dimension, sampler;
    };
    struct BufferParam
    {
        int32_t nameID, index;
    };

    void AddVectorParam(int32_t index, int32_t type, int32_t rows, const char* name);
    void AddMatrixParam(int32_t index, const char* name, int32_t rows, int32_t columns);
    void AddTextureParam(int32_t unit, int32_t dimension, const char* name, int32_t sampler);
    void AddBufferParam(int32_t index, const char* name);
    void MakeReady() { m_Ready = true; }
    bool IsReady() const { return m_Ready; }

    const std::vector<ValueParam>& GetValueParams() const { return m_Values; }
    const std::vector<TextureParam>& GetTextureParams() const { return m_Textures; }
    const std::vector<BufferParam>& GetBufferParams() const { return m_Buffers; }

private:
    std::vector<ValueParam> m_Values;
    std::vector<TextureParam> m_Textures;
    std::vector<BufferParam> m_Buffers;
    bool m_Ready = false;
};
