#pragma once

// ONNX Runtime's C interface as far as the client uses it, and small owning wrappers around its
// objects. The runtime is reached only through the function table that OrtGetApiBase()->GetApi(16)
// hands out; the slots below are the table's indices in API version 16.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern "C" {
struct OrtStatus;
struct OrtEnv;
struct OrtSession;
struct OrtSessionOptions;
struct OrtRunOptions;
struct OrtValue;
struct OrtTypeInfo;
struct OrtTensorTypeAndShapeInfo;
struct OrtMemoryInfo;
struct OrtAllocator;
struct OrtApi;

struct OrtApiBase {
    const OrtApi* (*GetApi)(std::uint32_t version);
    const char* (*GetVersionString)();
};

const OrtApiBase* OrtGetApiBase();
}

namespace ort {

constexpr std::uint32_t kApiVersion = 16;

enum LoggingLevel : int { Verbose = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };
enum ExecutionMode : int { Sequential = 0, Parallel = 1 };
enum GraphOptimizationLevel : int { EnableAll = 99 };
enum LanguageProjection : int { ProjectionCplusplus = 1 };
enum AllocatorType : int { DeviceAllocator = 0 };
enum MemType : int { MemTypeDefault = 0 };
enum ElementType : int { ElementFloat = 1 };

using LoggingFunction = void (*)(void* param, int severity, const char* category, const char* logId,
    const char* codeLocation, const char* message);

// Indices into the function table.
enum Slot : int {
    GetErrorCode = 1,
    GetErrorMessage = 2,
    CreateEnvWithCustomLogger = 4,
    CreateSessionFromArray = 8,
    Run = 9,
    CreateSessionOptions = 10,
    SetSessionExecutionMode = 13,
    EnableMemPattern = 16,
    DisableMemPattern = 17,
    SetSessionGraphOptimizationLevel = 23,
    SetIntraOpNumThreads = 24,
    SessionGetInputCount = 30,
    SessionGetOutputCount = 31,
    SessionGetInputTypeInfo = 33,
    SessionGetOutputTypeInfo = 34,
    SessionGetInputName = 36,
    SessionGetOutputName = 37,
    CreateTensorWithDataAsOrtValue = 49,
    CastTypeInfoToTensorInfo = 55,
    GetDimensionsCount = 61,
    GetDimensions = 62,
    CreateCpuMemoryInfo = 69,
    AllocatorFree = 76,
    GetAllocatorWithDefaultOptions = 78,
    ReleaseEnv = 92,
    ReleaseStatus = 93,
    ReleaseMemoryInfo = 94,
    ReleaseSession = 95,
    ReleaseValue = 96,
    ReleaseTypeInfo = 98,
    ReleaseSessionOptions = 100,
    GetAvailableProviders = 125,
    ReleaseAvailableProviders = 126,
    AddSessionConfigEntry = 130,
    SetLanguageProjection = 145,
    GetExecutionProviderApi = 195,
    SessionOptionsAppendExecutionProvider = 216,
};

// The bound function table; null until OrtUtils has checked the library's version.
const OrtApi* api();
void bindApi(const OrtApi* table);

// The function of a slot, typed by the caller. Throws std::logic_error when no table is bound.
template <typename Fn> Fn slot(Slot index)
{
    const OrtApi* table = api();
    if (!table) {
        throw std::logic_error("ONNX Runtime function table is not bound");
    }
    void* const* entries = reinterpret_cast<void* const*>(table);
    return reinterpret_cast<Fn>(entries[index]);
}

// Throws Ort::Exception for a non-null status (released first).
void check(OrtStatus* status);
// The error code and message of a status; neither releases it.
int errorCode(const OrtStatus* status);
std::string errorMessage(const OrtStatus* status);
void releaseStatus(OrtStatus* status);

} // namespace ort

namespace Ort {

class Exception : public std::exception {
public:
    Exception(std::string message, int code)
        : _message(std::move(message))
        , _code(code)
    {
    }
    const char* what() const noexcept override { return _message.c_str(); }
    int code() const noexcept { return _code; }

private:
    std::string _message;
    int _code;
};

// An owned runtime object released through its slot.
template <typename T, ort::Slot Release> class Owned {
public:
    Owned() = default;
    explicit Owned(T* p)
        : _p(p)
    {
    }
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept
        : _p(std::exchange(other._p, nullptr))
    {
    }
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other) {
            reset();
            _p = std::exchange(other._p, nullptr);
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return _p; }
    operator T*() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }
    void reset()
    {
        if (_p) {
            ort::slot<void (*)(T*)>(Release)(_p);
            _p = nullptr;
        }
    }

protected:
    T* _p = nullptr;
};

class Env : public Owned<OrtEnv, ort::ReleaseEnv> {
public:
    Env(ort::LoggingLevel level, const char* logId, ort::LoggingFunction logger, void* param);
};

class SessionOptions : public Owned<OrtSessionOptions, ort::ReleaseSessionOptions> {
public:
    SessionOptions();
    SessionOptions& SetGraphOptimizationLevel(int level);
    SessionOptions& SetIntraOpNumThreads(int threads);
    SessionOptions& SetExecutionMode(ort::ExecutionMode mode);
    SessionOptions& EnableMemPattern();
    SessionOptions& DisableMemPattern();
    SessionOptions& AddConfigEntry(const char* key, const char* value);
    SessionOptions& AppendExecutionProvider(
        const char* name, const char* const* keys, const char* const* values, std::size_t count);
};

class Value : public Owned<OrtValue, ort::ReleaseValue> {
public:
    Value() = default;
    explicit Value(OrtValue* p)
        : Owned(p)
    {
    }
    // A float tensor over caller-owned memory.
    static Value CreateTensor(const OrtMemoryInfo* info, float* data, std::size_t count,
        const std::int64_t* shape, std::size_t rank);
};

class MemoryInfo : public Owned<OrtMemoryInfo, ort::ReleaseMemoryInfo> {
public:
    static MemoryInfo CreateCpu(ort::AllocatorType type, ort::MemType memType);

private:
    using Owned::Owned;
};

class Session : public Owned<OrtSession, ort::ReleaseSession> {
public:
    Session(const Env& env, const void* data, std::size_t length, const SessionOptions& options);

    std::size_t GetInputCount() const;
    std::size_t GetOutputCount() const;
    // Names allocated by the runtime's default allocator; free them with freeName.
    char* GetInputName(std::size_t index) const;
    char* GetOutputName(std::size_t index) const;
    // The dimensions as the runtime reports them (-1 for a dynamic one).
    std::vector<std::int64_t> GetInputShape(std::size_t index) const;
    std::vector<std::int64_t> GetOutputShape(std::size_t index) const;
    void Run(const char* const* inputNames, const OrtValue* const* inputs, std::size_t inputCount,
        const char* const* outputNames, OrtValue** outputs, std::size_t outputCount);
};

// Frees a string the runtime allocated with its default allocator.
void freeName(char* name);

} // namespace Ort
