#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The kit's package and linked-binary formats (docs/procedural-kit.md): graphs of typed inputs
// and outputs, each output one pixel operation over some of its graph's inputs.
namespace SubstanceFormat
{
// The largest output side, as a power of two.
constexpr int kMaxLog2Size = 12;

enum Operation
{
    kOperationFill = 0,
    kOperationChecker = 1,
    kOperationNoise = 2,
    kOperationGradient = 3,
    kOperationImage = 4,
    kOperationCount
};

// How many inputs an operation reads, at most 3.
int GetOperationParameterCount(int operation);

struct EnumItem
{
    int32_t value = 0;
    std::string text;
};

struct Input
{
    uint32_t id = 0;
    int internalType = 0;
    int propertyType = 0;
    bool hasRange = false;
    int imageFormat = 0;
    std::string name;
    std::string label;
    std::string group;
    float defaults[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    float minimum = 0.0F;
    float maximum = 0.0F;
    float step = 0.0F;
    std::vector<EnumItem> enumValues;
};

struct Output
{
    uint32_t id = 0;
    std::string name;
    int usage = 0;
    int operation = 0;
    uint32_t parameters[3] = {0, 0, 0};
};

struct Graph
{
    std::string prototype;
    int log2Width = 0;
    int log2Height = 0;
    uint32_t workingMemory = 0;
    std::vector<Input> inputs;
    std::vector<Output> outputs;
};

struct Package
{
    std::vector<Graph> graphs;
};

// A constant input of a linked binary.
struct Constant
{
    uint32_t inputId = 0;
    int32_t values[4] = {0, 0, 0, 0};
};

// An output of a linked binary in a kit format, its channels taken from other outputs.
struct FormattedOutput
{
    uint32_t id = 0;
    int format = 0;
    int mipLevels = 0;
    struct Channel
    {
        uint32_t source = 0;
        int channel = 0;
        float levels[2] = {0.0F, 1.0F};
    };
    Channel channels[4];
    bool levelsApply = false;
};

struct LinkedBinary
{
    std::vector<Graph> graphs;
    std::vector<Constant> constants;
    std::vector<FormattedOutput> formatted;
};

// Reads a package; false with the reason in `error` when the bytes are not a whole, valid one.
bool ReadPackage(const uint8_t* bytes, size_t size, Package& package, std::string& error);
std::vector<uint8_t> WritePackage(const Package& package);

// Reads a linked binary: `size` bytes, or the length the binary states when `size` is 0.
bool ReadLinkedBinary(const uint8_t* bytes, size_t size, LinkedBinary& binary, std::string& error);
std::vector<uint8_t> WriteLinkedBinary(const LinkedBinary& binary);

// Checks the graphs' references and identifiers, as a package or a binary needs them.
bool ValidateGraphs(const std::vector<Graph>& graphs, std::string& error);
} // namespace SubstanceFormat
