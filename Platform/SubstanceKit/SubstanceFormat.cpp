#include "Platform/SubstanceKit/SubstanceFormat.h"

#include <cstring>
#include <set>

namespace SubstanceFormat
{
namespace
{
const char kPackageMagic[4] = {'V', 'P', 'K', 'G'};
const char kBinaryMagic[4] = {'V', 'S', 'B', 'N'};
constexpr uint32_t kPackageVersion = 1;
// The fewest bytes an input, an output and a graph take, for checking counts before reserving.
constexpr size_t kMinimumInputSize = 4 + 4 + 3 * 2 + 7 * 4 + 2;
constexpr size_t kMinimumOutputSize = 4 + 2 + 2;
constexpr size_t kMinimumGraphSize = 2 + 2 + 4 + 2 + 2;

class Reader
{
public:
    Reader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

    size_t Position() const { return m_Position; }
    size_t Remaining() const { return m_Size - m_Position; }
    bool Failed() const { return !m_Error.empty(); }
    const std::string& Error() const { return m_Error; }

    void Fail(const std::string& message)
    {
        if (m_Error.empty())
            m_Error = message + " at offset " + std::to_string(m_Position);
    }
    bool Need(size_t count, const char* what)
    {
        if (Failed())
            return false;
        if (count > Remaining())
        {
            Fail(std::string("the data is truncated in ") + what + " (" + std::to_string(count) + " bytes needed, " +
                 std::to_string(Remaining()) + " left)");
            return false;
        }
        return true;
    }
    uint32_t ReadUInt(size_t width, const char* what)
    {
        if (!Need(width, what))
            return 0;
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint32_t(m_Bytes[m_Position + i]) << (8 * i);
        m_Position += width;
        return value;
    }
    uint8_t U8(const char* what) { return uint8_t(ReadUInt(1, what)); }
    uint16_t U16(const char* what) { return uint16_t(ReadUInt(2, what)); }
    uint32_t U32(const char* what) { return ReadUInt(4, what); }
    int32_t I32(const char* what) { return int32_t(ReadUInt(4, what)); }
    float F32(const char* what)
    {
        uint32_t bits = U32(what);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    std::string String(const char* what)
    {
        size_t length = U16(what);
        if (!Need(length, what))
            return {};
        std::string text(reinterpret_cast<const char*>(m_Bytes + m_Position), length);
        m_Position += length;
        return text;
    }
    // A count of elements of at least `elementSize` bytes each, checked against the bytes left.
    size_t Count(size_t width, size_t elementSize, const char* what)
    {
        size_t count = ReadUInt(width, what);
        if (!Failed() && count * elementSize > Remaining())
        {
            Fail(std::string("the ") + what + " count " + std::to_string(count) + " does not fit in the " +
                 std::to_string(Remaining()) + " bytes left");
            return 0;
        }
        return count;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Position = 0;
    std::string m_Error;
};

class Writer
{
public:
    void UInt(uint32_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            m_Bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void U8(uint32_t value) { UInt(value, 1); }
    void U16(uint32_t value) { UInt(value, 2); }
    void U32(uint32_t value) { UInt(value, 4); }
    void F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    void String(const std::string& text)
    {
        U16(uint32_t(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    }
    void Bytes(const char* bytes, size_t count) { m_Bytes.insert(m_Bytes.end(), bytes, bytes + count); }
    std::vector<uint8_t>& Result() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

void ReadGraph(Reader& reader, Graph& graph)
{
    graph.prototype = reader.String("a prototype name");
    graph.log2Width = reader.U8("a graph's size");
    graph.log2Height = reader.U8("a graph's size");
    graph.workingMemory = reader.U32("a graph's working memory");
    graph.inputs.resize(reader.Count(2, kMinimumInputSize, "input"));
    for (Input& input : graph.inputs)
    {
        input.id = reader.U32("an input");
        input.internalType = reader.U8("an input");
        input.propertyType = reader.U8("an input");
        input.hasRange = (reader.U8("an input") & 1) != 0;
        input.imageFormat = reader.U8("an input");
        input.name = reader.String("an input's name");
        input.label = reader.String("an input's label");
        input.group = reader.String("an input's group");
        for (float& value : input.defaults)
            value = reader.F32("an input's default");
        input.minimum = reader.F32("an input's range");
        input.maximum = reader.F32("an input's range");
        input.step = reader.F32("an input's step");
        input.enumValues.resize(reader.Count(2, 6, "enumeration item"));
        for (EnumItem& item : input.enumValues)
        {
            item.value = reader.I32("an enumeration item");
            item.text = reader.String("an enumeration item's text");
        }
        if (reader.Failed())
            return;
    }
    graph.outputs.resize(reader.Count(2, kMinimumOutputSize, "output"));
    for (Output& output : graph.outputs)
    {
        output.id = reader.U32("an output");
        output.name = reader.String("an output's name");
        output.usage = reader.U8("an output");
        output.operation = reader.U8("an output");
        if (output.operation >= kOperationCount)
        {
            reader.Fail("unknown operation " + std::to_string(output.operation) + " of output " + std::to_string(output.id));
            return;
        }
        for (int i = 0; i < GetOperationParameterCount(output.operation); ++i)
            output.parameters[i] = reader.U32("an output's parameters");
        if (reader.Failed())
            return;
    }
}

void WriteGraph(Writer& writer, const Graph& graph)
{
    writer.String(graph.prototype);
    writer.U8(uint32_t(graph.log2Width));
    writer.U8(uint32_t(graph.log2Height));
    writer.U32(graph.workingMemory);
    writer.U16(uint32_t(graph.inputs.size()));
    for (const Input& input : graph.inputs)
    {
        writer.U32(input.id);
        writer.U8(uint32_t(input.internalType));
        writer.U8(uint32_t(input.propertyType));
        writer.U8(input.hasRange ? 1 : 0);
        writer.U8(uint32_t(input.imageFormat));
        writer.String(input.name);
        writer.String(input.label);
        writer.String(input.group);
        for (float value : input.defaults)
            writer.F32(value);
        writer.F32(input.minimum);
        writer.F32(input.maximum);
        writer.F32(input.step);
        writer.U16(uint32_t(input.enumValues.size()));
        for (const EnumItem& item : input.enumValues)
        {
            writer.U32(uint32_t(item.value));
            writer.String(item.text);
        }
    }
    writer.U16(uint32_t(graph.outputs.size()));
    for (const Output& output : graph.outputs)
    {
        writer.U32(output.id);
        writer.String(output.name);
        writer.U8(uint32_t(output.usage));
        writer.U8(uint32_t(output.operation));
        for (int i = 0; i < GetOperationParameterCount(output.operation); ++i)
            writer.U32(output.parameters[i]);
    }
}

bool IsKnownInternalType(int type)
{
    return (type >= 0 && type <= 5) || (type >= 8 && type <= 10);
}

bool IsKnownImageFormat(int format)
{
    return format == 0 || format == 8 || format == 12 || format == 16 || format == 24;
}

// The kinds of input each parameter of an operation takes: 'c' a colour (float types), 'i' an
// integer, 'm' an image.
const char* ParameterKinds(int operation)
{
    switch (operation)
    {
    case kOperationFill:
        return "c";
    case kOperationChecker:
        return "cci";
    case kOperationGradient:
        return "cc";
    case kOperationImage:
        return "m";
    default:
        return "";
    }
}

bool FitsKind(int internalType, char kind)
{
    switch (kind)
    {
    case 'c':
        return internalType >= 0 && internalType <= 3;
    case 'i':
        return internalType == 4;
    default:
        return internalType == 5;
    }
}

bool ValidateGraph(const Graph& graph, std::set<uint32_t>& ids, std::string& error)
{
    const std::string where = "graph \"" + graph.prototype + "\": ";
    if (graph.log2Width > kMaxLog2Size || graph.log2Height > kMaxLog2Size)
    {
        error = where + "its size 2^" + std::to_string(graph.log2Width) + " x 2^" + std::to_string(graph.log2Height) +
                " is larger than 2^" + std::to_string(kMaxLog2Size);
        return false;
    }
    for (const Input& input : graph.inputs)
    {
        const std::string name = where + "input " + std::to_string(input.id) + " (\"" + input.name + "\")";
        if (input.id == 0 || !ids.insert(input.id).second)
        {
            error = name + " has an identifier that is 0 or used twice";
            return false;
        }
        if (!IsKnownInternalType(input.internalType))
        {
            error = name + " has the unknown type " + std::to_string(input.internalType);
            return false;
        }
        if (input.internalType == 5 ? !IsKnownImageFormat(input.imageFormat) : input.imageFormat != 0)
        {
            error = name + " has the image format " + std::to_string(input.imageFormat) + ", which its type does not allow";
            return false;
        }
        if ((input.name == "$outputsize" && input.internalType != 8) || (input.name == "$randomseed" && input.internalType != 4))
        {
            error = name + " has the type " + std::to_string(input.internalType) + ", not the one its name requires";
            return false;
        }
    }
    for (const Output& output : graph.outputs)
    {
        const std::string name = where + "output " + std::to_string(output.id) + " (\"" + output.name + "\")";
        if (output.id == 0 || !ids.insert(output.id).second)
        {
            error = name + " has an identifier that is 0 or used twice";
            return false;
        }
        const char* kinds = ParameterKinds(output.operation);
        for (int i = 0; kinds[i] != '\0'; ++i)
        {
            const Input* found = nullptr;
            for (const Input& input : graph.inputs)
            {
                if (input.id == output.parameters[i])
                    found = &input;
            }
            if (found == nullptr || !FitsKind(found->internalType, kinds[i]))
            {
                error = name + ": its parameter " + std::to_string(i) + " names input " + std::to_string(output.parameters[i]) +
                        ", which is not an input of the graph of the kind the operation reads";
                return false;
            }
        }
    }
    return true;
}
} // namespace

int GetOperationParameterCount(int operation)
{
    return static_cast<int>(std::strlen(ParameterKinds(operation)));
}

bool ValidateGraphs(const std::vector<Graph>& graphs, std::string& error)
{
    std::set<uint32_t> ids;
    for (const Graph& graph : graphs)
    {
        if (!ValidateGraph(graph, ids, error))
            return false;
    }
    return true;
}

bool ReadPackage(const uint8_t* bytes, size_t size, Package& package, std::string& error)
{
    package = Package();
    Reader reader(bytes, size);
    if (!reader.Need(12, "the package header") || std::memcmp(bytes, kPackageMagic, 4) != 0)
    {
        error = reader.Failed() ? reader.Error() : "the data is not a package (no \"VPKG\" mark)";
        return false;
    }
    reader.U32("the package header");
    const uint32_t version = reader.U32("the package header");
    if (version != kPackageVersion)
    {
        error = "the package has version " + std::to_string(version) + ", not 1";
        return false;
    }
    package.graphs.resize(reader.Count(4, kMinimumGraphSize, "graph"));
    for (Graph& graph : package.graphs)
    {
        ReadGraph(reader, graph);
        if (reader.Failed())
            break;
    }
    if (!reader.Failed() && reader.Remaining() != 0)
        reader.Fail(std::to_string(reader.Remaining()) + " bytes follow the last graph");
    if (reader.Failed())
    {
        error = reader.Error();
        package = Package();
        return false;
    }
    if (!ValidateGraphs(package.graphs, error))
    {
        package = Package();
        return false;
    }
    return true;
}

std::vector<uint8_t> WritePackage(const Package& package)
{
    Writer writer;
    writer.Bytes(kPackageMagic, 4);
    writer.U32(kPackageVersion);
    writer.U32(uint32_t(package.graphs.size()));
    for (const Graph& graph : package.graphs)
        WriteGraph(writer, graph);
    return std::move(writer.Result());
}

bool ReadLinkedBinary(const uint8_t* bytes, size_t size, LinkedBinary& binary, std::string& error)
{
    binary = LinkedBinary();
    // The length a binary states is trusted only when no size is given: the caller then vouches
    // that the bytes are one the kit linked.
    Reader header(bytes, size == 0 ? 8 : size);
    if (bytes == nullptr || !header.Need(8, "the binary header") || std::memcmp(bytes, kBinaryMagic, 4) != 0)
    {
        error = header.Failed() ? header.Error() : "the data is not a linked binary (no \"VSBN\" mark)";
        return false;
    }
    header.U32("the binary header");
    const size_t length = header.U32("the binary header");
    if (length < 8 || (size != 0 && length != size))
    {
        error = "the binary states " + std::to_string(length) + " bytes but " + std::to_string(size) + " were given";
        return false;
    }
    Reader reader(bytes, length);
    reader.U32("the binary header");
    reader.U32("the binary header");
    binary.graphs.resize(reader.Count(4, kMinimumGraphSize, "graph"));
    for (Graph& graph : binary.graphs)
    {
        ReadGraph(reader, graph);
        if (reader.Failed())
            break;
    }
    binary.constants.resize(reader.Count(2, 20, "constant"));
    for (Constant& constant : binary.constants)
    {
        constant.inputId = reader.U32("a constant");
        for (int32_t& value : constant.values)
            value = reader.I32("a constant");
    }
    binary.formatted.resize(reader.Count(2, 4 + 2 + 4 * 13 + 1, "formatted output"));
    for (FormattedOutput& output : binary.formatted)
    {
        output.id = reader.U32("a formatted output");
        output.format = reader.U8("a formatted output");
        output.mipLevels = reader.U8("a formatted output");
        for (FormattedOutput::Channel& channel : output.channels)
        {
            channel.source = reader.U32("a channel");
            channel.channel = reader.U8("a channel");
            channel.levels[0] = reader.F32("a channel");
            channel.levels[1] = reader.F32("a channel");
        }
        output.levelsApply = reader.U8("a formatted output") != 0;
    }
    if (!reader.Failed() && reader.Remaining() != 0)
        reader.Fail(std::to_string(reader.Remaining()) + " bytes follow the formatted outputs");
    if (reader.Failed())
    {
        error = reader.Error();
        binary = LinkedBinary();
        return false;
    }
    if (!ValidateGraphs(binary.graphs, error))
    {
        binary = LinkedBinary();
        return false;
    }
    return true;
}

std::vector<uint8_t> WriteLinkedBinary(const LinkedBinary& binary)
{
    Writer writer;
    writer.Bytes(kBinaryMagic, 4);
    writer.U32(0);
    writer.U32(uint32_t(binary.graphs.size()));
    for (const Graph& graph : binary.graphs)
        WriteGraph(writer, graph);
    writer.U16(uint32_t(binary.constants.size()));
    for (const Constant& constant : binary.constants)
    {
        writer.U32(constant.inputId);
        for (int32_t value : constant.values)
            writer.U32(uint32_t(value));
    }
    writer.U16(uint32_t(binary.formatted.size()));
    for (const FormattedOutput& output : binary.formatted)
    {
        writer.U32(output.id);
        writer.U8(uint32_t(output.format));
        writer.U8(uint32_t(output.mipLevels));
        for (const FormattedOutput::Channel& channel : output.channels)
        {
            writer.U32(channel.source);
            writer.U8(uint32_t(channel.channel));
            writer.F32(channel.levels[0]);
            writer.F32(channel.levels[1]);
        }
        writer.U8(output.levelsApply ? 1 : 0);
    }
    std::vector<uint8_t>& bytes = writer.Result();
    const uint32_t length = uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = uint8_t(length >> (8 * i));
    return std::move(bytes);
}
} // namespace SubstanceFormat
