// 1,000,000 Vector3 additions, quaternion rotations of a vector and affine point transforms:
// the managed loops (one call through an unmanaged thunk per loop, so the call itself is noise)
// against the same loops in C++ with GLM, in one run. Compare each Managed/ benchmark with its
// Glm/ counterpart; ManagedFloor/ holds the same arithmetic written over the fields, without the
// operator or method.

#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include "Bench/Support/RatioReport.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Elements per loop. It sizes the native arrays, goes to the managed Prepare and scales the
// reported item rate, so both sides have to work through this same number for their rates to
// compare.
constexpr int kCount = 1000000;

using Thunk = void (*)(MonoObject**);

// Finds a managed method by name and argument count 0 and returns a direct entry to it. The cast
// to Thunk holds only for a static method returning void: its sole native parameter is then the
// trailing exception pointer. The lookup doesn't check this, so a loop with another signature
// would be called wrongly.
Thunk ManagedLoop(const char* name)
{
    MonoClass* klass = mono_class_from_name(FindLoadedImage("MathBenchLoops.dll"), "MathBench", "MathLoops");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, 0) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "MathBench.MathLoops.%s is missing\n", name);
        std::exit(1);
    }
    return reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(method));
}

void RunManaged(benchmark::State& state, const char* name)
{
    // Resolved ahead of the timed loop, so neither the lookup nor the making of the thunk is
    // measured.
    Thunk loop = ManagedLoop(name);
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        loop(&exception);
        if (exception != nullptr)
        {
            // SkipWithError doesn't leave the loop by itself, hence the return, which also keeps a
            // failed run from reporting items.
            state.SkipWithError("the managed loop threw");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Inputs and output shared by the three Glm loops. They write only to out, so the order in which
// they run doesn't change what any of them reads.
struct NativeData
{
    std::vector<glm::vec3> a, b, out;
    std::vector<glm::quat> rotations;
    glm::mat4 matrix{1.0f};

    NativeData() : a(kCount), b(kCount), out(kCount), rotations(kCount)
    {
        for (int i = 0; i < kCount; ++i)
        {
            // For i = 2000, f is 2, a is (2, -1, 1), b is (0.25, 2, -2) and the rotation is 2000 %
            // 360 = 200 degrees.
            float f = static_cast<float>(i) * 0.001f;
            a[i] = glm::vec3(f, 1.0f - f, 0.5f * f);
            b[i] = glm::vec3(0.25f, f, -f);
            // angleAxis expects a unit axis; without normalize the quaternions would not be unit
            // length and would not be pure rotations.
            rotations[i] = glm::angleAxis(glm::radians(static_cast<float>(i % 360)),
                                          glm::normalize(glm::vec3(0.3f, 0.9f, 0.1f)));
        }
        // Applied right to left: scale, turn about Y, then translate. The point (0, 1, 0) becomes
        // (0, 2, 0), is left there by the turn and ends at (1, 4, 3).
        matrix = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) *
                 glm::mat4_cast(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0))) *
                 glm::scale(glm::mat4(1.0f), glm::vec3(1, 2, 1));
    }
};

// Built on the first call and reused by every later one.
NativeData& Native()
{
    static NativeData data;
    return data;
}

// Taking the lambda by its own type lets the compiler inline the loop instead of calling through a
// pointer.
template <class Loop>
void RunNative(benchmark::State& state, Loop loop)
{
    NativeData& data = Native();
    for (auto _ : state)
    {
        loop(data);
        // Together with the clobber this makes the stores to out count as observed; otherwise the
        // optimizer could drop work whose result nobody reads.
        benchmark::DoNotOptimize(data.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void ManagedAdd(benchmark::State& state) { RunManaged(state, "AddVectors"); }
void ManagedRotate(benchmark::State& state) { RunManaged(state, "RotateVectors"); }
void ManagedPoint3x4(benchmark::State& state) { RunManaged(state, "TransformPoints"); }
void ManagedAddByFields(benchmark::State& state) { RunManaged(state, "AddVectorsByFields"); }
void ManagedAddFloatArrays(benchmark::State& state) { RunManaged(state, "AddFloatArrays"); }
void ManagedRotateByFields(benchmark::State& state) { RunManaged(state, "RotateVectorsByFields"); }
void ManagedPoint3x4ByFields(benchmark::State& state) { RunManaged(state, "TransformPointsByFields"); }

void GlmAdd(benchmark::State& state)
{
    RunNative(state, [](NativeData& d) {
        for (int i = 0; i < kCount; ++i)
            d.out[i] = d.a[i] + d.b[i];
    });
}

void GlmRotate(benchmark::State& state)
{
    RunNative(state, [](NativeData& d) {
        for (int i = 0; i < kCount; ++i)
            d.out[i] = d.rotations[i] * d.a[i];
    });
}

void GlmPoint3x4(benchmark::State& state)
{
    RunNative(state, [](NativeData& d) {
        // The local copy can't alias the floats written to out, so the matrix need not be reloaded
        // for each point.
        const glm::mat4 m = d.matrix;
        // w = 1 lets the translation take effect. The resulting w is dropped without a divide,
        // which is right for an affine matrix.
        for (int i = 0; i < kCount; ++i)
            d.out[i] = glm::vec3(m * glm::vec4(d.a[i], 1.0f));
    });
}

// The ratio list in main refers to benchmarks by these names, so a rename has to be made in both
// places.
BENCHMARK(ManagedAdd)->Name("Managed/Vector3Add")->Unit(benchmark::kMillisecond);
BENCHMARK(GlmAdd)->Name("Glm/Vector3Add")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedRotate)->Name("Managed/QuaternionTimesVector3")->Unit(benchmark::kMillisecond);
BENCHMARK(GlmRotate)->Name("Glm/QuaternionTimesVector3")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedPoint3x4)->Name("Managed/MultiplyPoint3x4")->Unit(benchmark::kMillisecond);
BENCHMARK(GlmPoint3x4)->Name("Glm/MultiplyPoint3x4")->Unit(benchmark::kMillisecond);
// What any managed float loop costs under this JIT, for reading the ratios above.
BENCHMARK(ManagedAddByFields)->Name("ManagedFloor/Vector3AddByFields")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedRotateByFields)->Name("ManagedFloor/QuaternionTimesVector3ByFields")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedPoint3x4ByFields)->Name("ManagedFloor/MultiplyPoint3x4ByFields")->Unit(benchmark::kMillisecond);
// In none of the ratio pairs in main; it gives only its own time.
BENCHMARK(ManagedAddFloatArrays)->Name("ManagedFloor/FloatArrayAdd3x")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "MathBenchLoops.dll"});
    MonoClass* klass = mono_class_from_name(FindLoadedImage("MathBenchLoops.dll"), "MathBench", "MathLoops");
    MonoMethod* prepare = klass != nullptr ? mono_class_get_method_from_name(klass, "Prepare", 1) : nullptr;
    if (prepare == nullptr)
    {
        std::fprintf(stderr, "the benchmark's managed loops did not load\n");
        return 1;
    }
    // mono_runtime_invoke takes a value-type argument by address, so the constant is copied to a
    // local that outlives the call.
    int count = kCount;
    void* arguments[] = {&count};
    mono_runtime_invoke(prepare, nullptr, arguments, nullptr);
    // Fills the native arrays up front, so the first Glm benchmark doesn't build them in its
    // set-up.
    Native();
    // Each operator against the same arithmetic over the fields in C#; GLM for context.
    return bench::RunBenchmarksWithRatios(
        argc, argv,
        {{"Managed/Vector3Add", "ManagedFloor/Vector3AddByFields", 1.2},
         {"Managed/QuaternionTimesVector3", "ManagedFloor/QuaternionTimesVector3ByFields", 1.2},
         {"Managed/MultiplyPoint3x4", "ManagedFloor/MultiplyPoint3x4ByFields", 1.2},
         {"Managed/Vector3Add", "Glm/Vector3Add", 0},
         {"Managed/QuaternionTimesVector3", "Glm/QuaternionTimesVector3", 0},
         {"Managed/MultiplyPoint3x4", "Glm/MultiplyPoint3x4", 0}});
}
