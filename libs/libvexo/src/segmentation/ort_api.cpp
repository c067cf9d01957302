/*
 * Turns calls on the wrapper classes into calls through ONNX Runtime's function table. bindApi has
 * to store a table first: slot reads it back through api and throws std::logic_error while it is
 * null. The usual call then casts its table entry to the C signature written at the call site and
 * hands the returned status to ort::check, which turns a failure into Ort::Exception. Objects the
 * runtime creates are stored in an Owned wrapper, which releases them, while names go out as raw
 * pointers that the caller returns through freeName.
 */
#include "segmentation/ort_api.h"

#include <atomic>

namespace ort {
namespace {

// The one piece of state shared by all wrappers. The release store in bindApi pairs with the
// acquire load in api, so a thread that sees the pointer also sees what the binding thread wrote
// before it.
std::atomic<const OrtApi*> boundApi { nullptr };

} // namespace

const OrtApi* api()
{
    return boundApi.load(std::memory_order_acquire);
}

void bindApi(const OrtApi* table)
{
    boundApi.store(table, std::memory_order_release);
}

int errorCode(const OrtStatus* status)
{
    return slot<int (*)(const OrtStatus*)>(GetErrorCode)(status);
}

std::string errorMessage(const OrtStatus* status)
{
    // The text belongs to the status, so it is copied into a string here and the result stays
    // valid after releaseStatus.
    const char* text = slot<const char* (*)(const OrtStatus*)>(GetErrorMessage)(status);
    return text ? std::string(text) : std::string();
}

void releaseStatus(OrtStatus* status)
{
    // A null status means success. Returning without a slot lookup also lets this run while no
    // table is bound.
    if (status) {
        slot<void (*)(OrtStatus*)>(ReleaseStatus)(status);
    }
}

// Takes ownership of the status: after this call the caller must neither read nor release it.
void check(OrtStatus* status)
{
    if (!status) {
        return;
    }
    // Message and code are both read before the release, because the status is gone afterwards and
    // the exception must carry its own copies.
    std::string message = errorMessage(status);
    const int code = errorCode(status);
    releaseStatus(status);
    throw Ort::Exception(std::move(message), code);
}

} // namespace ort

namespace Ort {

namespace {

// Asks for the rank first, sizes the vector to it and lets the runtime fill it; a scalar has rank
// 0 and gives an empty vector. The tensor info is a view into typeInfo, so it is not released here
// and is valid only as long as typeInfo.
std::vector<std::int64_t> shapeOf(const OrtTypeInfo* typeInfo)
{
    const OrtTensorTypeAndShapeInfo* tensorInfo = nullptr;
    ort::check(ort::slot<OrtStatus* (*)(const OrtTypeInfo*, const OrtTensorTypeAndShapeInfo**)>(
        ort::CastTypeInfoToTensorInfo)(typeInfo, &tensorInfo));
    std::size_t rank = 0;
    ort::check(ort::slot<OrtStatus* (*)(const OrtTensorTypeAndShapeInfo*, std::size_t*)>(
        ort::GetDimensionsCount)(tensorInfo, &rank));
    std::vector<std::int64_t> dims(rank);
    ort::check(ort::slot<OrtStatus* (*)(const OrtTensorTypeAndShapeInfo*, std::int64_t*, std::size_t)>(
        ort::GetDimensions)(tensorInfo, dims.data(), rank));
    return dims;
}

using TypeInfo = Owned<OrtTypeInfo, ort::ReleaseTypeInfo>;

// `which` must be a slot with exactly this signature, such as the input or output type info; the
// cast in slot cannot detect a wrong one.
std::vector<std::int64_t> shapeFromSlot(const OrtSession* session, std::size_t index, ort::Slot which)
{
    OrtTypeInfo* raw = nullptr;
    ort::check(ort::slot<OrtStatus* (*)(const OrtSession*, std::size_t, OrtTypeInfo**)>(which)(
        session, index, &raw));
    // Owned before shapeOf runs, so the type info is released even when one of its checks throws.
    TypeInfo info(raw);
    return shapeOf(info.get());
}

// The name is allocated with the default allocator and ownership passes to the caller. freeName
// fetches the same allocator, so the two must change together.
char* nameFromSlot(const OrtSession* session, std::size_t index, ort::Slot which)
{
    OrtAllocator* allocator = nullptr;
    ort::check(ort::slot<OrtStatus* (*)(OrtAllocator**)>(ort::GetAllocatorWithDefaultOptions)(&allocator));
    char* name = nullptr;
    ort::check(ort::slot<OrtStatus* (*)(const OrtSession*, std::size_t, OrtAllocator*, char**)>(which)(
        session, index, allocator, &name));
    return name;
}

std::size_t countFromSlot(const OrtSession* session, ort::Slot which)
{
    std::size_t count = 0;
    ort::check(ort::slot<OrtStatus* (*)(const OrtSession*, std::size_t*)>(which)(session, &count));
    return count;
}

} // namespace

Env::Env(ort::LoggingLevel level, const char* logId, ort::LoggingFunction logger, void* param)
{
    // The C function takes logger and parameter before level and id, unlike this constructor. If
    // it fails, _p is still null and the base destructor releases nothing.
    ort::check(ort::slot<OrtStatus* (*)(ort::LoggingFunction, void*, int, const char*, OrtEnv**)>(
        ort::CreateEnvWithCustomLogger)(logger, param, level, logId, &_p));
}

SessionOptions::SessionOptions()
{
    ort::check(ort::slot<OrtStatus* (*)(OrtSessionOptions**)>(ort::CreateSessionOptions)(&_p));
}

SessionOptions& SessionOptions::SetGraphOptimizationLevel(int level)
{
    ort::check(
        ort::slot<OrtStatus* (*)(OrtSessionOptions*, int)>(ort::SetSessionGraphOptimizationLevel)(_p, level));
    return *this;
}

SessionOptions& SessionOptions::SetIntraOpNumThreads(int threads)
{
    ort::check(ort::slot<OrtStatus* (*)(OrtSessionOptions*, int)>(ort::SetIntraOpNumThreads)(_p, threads));
    return *this;
}

SessionOptions& SessionOptions::SetExecutionMode(ort::ExecutionMode mode)
{
    ort::check(ort::slot<OrtStatus* (*)(OrtSessionOptions*, int)>(ort::SetSessionExecutionMode)(_p, mode));
    return *this;
}

SessionOptions& SessionOptions::EnableMemPattern()
{
    ort::check(ort::slot<OrtStatus* (*)(OrtSessionOptions*)>(ort::EnableMemPattern)(_p));
    return *this;
}

SessionOptions& SessionOptions::DisableMemPattern()
{
    ort::check(ort::slot<OrtStatus* (*)(OrtSessionOptions*)>(ort::DisableMemPattern)(_p));
    return *this;
}

SessionOptions& SessionOptions::AddConfigEntry(const char* key, const char* value)
{
    ort::check(ort::slot<OrtStatus* (*)(OrtSessionOptions*, const char*, const char*)>(
        ort::AddSessionConfigEntry)(_p, key, value));
    return *this;
}

SessionOptions& SessionOptions::AppendExecutionProvider(
    const char* name, const char* const* keys, const char* const* values, std::size_t count)
{
    // keys and values are parallel arrays, and count is the number of pairs, not of strings.
    ort::check(
        ort::slot<OrtStatus* (*)(OrtSessionOptions*, const char*, const char* const*, const char* const*,
            std::size_t)>(ort::SessionOptionsAppendExecutionProvider)(_p, name, keys, values, count));
    return *this;
}

Value Value::CreateTensor(
    const OrtMemoryInfo* info, float* data, std::size_t count, const std::int64_t* shape, std::size_t rank)
{
    OrtValue* out = nullptr;
    // The runtime wants the size in bytes: a 1x3x224x224 tensor has count 150528 and passes
    // 602112. The data is not copied, so the buffer must outlive the returned Value.
    ort::check(ort::slot<OrtStatus* (*)(const OrtMemoryInfo*, void*, std::size_t, const std::int64_t*,
            std::size_t, int, OrtValue**)>(ort::CreateTensorWithDataAsOrtValue)(
        info, data, count * sizeof(float), shape, rank, ort::ElementFloat, &out));
    return Value(out);
}

MemoryInfo MemoryInfo::CreateCpu(ort::AllocatorType type, ort::MemType memType)
{
    OrtMemoryInfo* out = nullptr;
    ort::check(
        ort::slot<OrtStatus* (*)(int, int, OrtMemoryInfo**)>(ort::CreateCpuMemoryInfo)(type, memType, &out));
    return MemoryInfo(out);
}

Session::Session(const Env& env, const void* data, std::size_t length, const SessionOptions& options)
{
    ort::check(ort::slot<OrtStatus* (*)(const OrtEnv*, const void*, std::size_t, const OrtSessionOptions*,
            OrtSession**)>(ort::CreateSessionFromArray)(env.get(), data, length, options.get(), &_p));
}

std::size_t Session::GetInputCount() const
{
    return countFromSlot(_p, ort::SessionGetInputCount);
}

std::size_t Session::GetOutputCount() const
{
    return countFromSlot(_p, ort::SessionGetOutputCount);
}

char* Session::GetInputName(std::size_t index) const
{
    return nameFromSlot(_p, index, ort::SessionGetInputName);
}

char* Session::GetOutputName(std::size_t index) const
{
    return nameFromSlot(_p, index, ort::SessionGetOutputName);
}

std::vector<std::int64_t> Session::GetInputShape(std::size_t index) const
{
    return shapeFromSlot(_p, index, ort::SessionGetInputTypeInfo);
}

std::vector<std::int64_t> Session::GetOutputShape(std::size_t index) const
{
    return shapeFromSlot(_p, index, ort::SessionGetOutputTypeInfo);
}

void Session::Run(const char* const* inputNames, const OrtValue* const* inputs, std::size_t inputCount,
    const char* const* outputNames, OrtValue** outputs, std::size_t outputCount)
{
    // The C function expects the output count before the output array, the reverse of this
    // method's order. The null run options select the defaults.
    ort::check(ort::slot<OrtStatus* (*)(OrtSession*, const OrtRunOptions*, const char* const*,
            const OrtValue* const*, std::size_t, const char* const*, std::size_t, OrtValue**)>(ort::Run)(
        _p, nullptr, inputNames, inputs, inputCount, outputNames, outputCount, outputs));
}

void freeName(char* name)
{
    // Null is accepted and returns before any slot lookup. The default allocator fetched below is
    // shared by the runtime, so it is used but not released.
    if (!name) {
        return;
    }
    OrtAllocator* allocator = nullptr;
    ort::check(ort::slot<OrtStatus* (*)(OrtAllocator**)>(ort::GetAllocatorWithDefaultOptions)(&allocator));
    ort::check(ort::slot<OrtStatus* (*)(OrtAllocator*, void*)>(ort::AllocatorFree)(allocator, name));
}

} // namespace Ort
