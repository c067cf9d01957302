/*
 * Builds an inference session with its names, shapes, float buffers and tensors in the
 * constructor, then reuses them for every image. A call to inferMask preprocesses the image,
 * copies the result into the first input buffer, runs the session and hands the output buffers to
 * postprocess. Each tensor wraps a buffer kept in this object, so data passes through those shared
 * buffers, and one object can serve only one inferMask call at a time. The BHWC subclass finds
 * height, width and channels in a shape through the configured indices.
 */
#include "segmentation/abstract_ort_segmentation_model.h"

#include <cstdlib>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "segmentation/ort_utils.h"

AbstractORTSegmentationModel::AbstractORTSegmentationModel(QString modelFilePath, int expectedInputCount,
    int expectedOutputCount, int heightIndex, int widthIndex, int channelIndex, bool preferHWExecution)
    : _modelFilePath(std::move(modelFilePath))
    , _preferHWExecution(preferHWExecution)
    , _expectedInputCount(expectedInputCount)
    , _expectedOutputCount(expectedOutputCount)
    , _heightIndex(heightIndex)
    , _widthIndex(widthIndex)
    , _channelIndex(channelIndex)
{
    _session = OrtUtils::instance().createOrtSession(_modelFilePath, _preferHWExecution);
    if (!_session) {
        // Thrown outside the try block because there is nothing to release yet.
        throw std::runtime_error("Failed to create Ort session");
    }
    try {
        const Ort::MemoryInfo memoryInfo
            = Ort::MemoryInfo::CreateCpu(ort::DeviceAllocator, ort::MemTypeDefault);

        const auto inputCount = static_cast<int>(_session->GetInputCount());
        const auto outputCount = static_cast<int>(_session->GetOutputCount());
        if (inputCount != _expectedInputCount || outputCount != _expectedOutputCount) {
            FLOG_CRITICAL << "[!] Expected a model with " << _expectedInputCount << " input nodes and "
                          << _expectedOutputCount << " output nodes! Got " << inputCount << " inputs and "
                          << outputCount << " outputs.";
            throw std::runtime_error("Model has unexpected node count");
        }
        for (int i = 0; i < inputCount; ++i) {
            // The owned list keeps the pointer to free; the second list holds the same pointer as
            // const char*, the form Run takes.
            _inputNamesOwned.push_back(_session->GetInputName(static_cast<std::size_t>(i)));
            _inputNames.push_back(_inputNamesOwned.back());
        }
        for (int i = 0; i < outputCount; ++i) {
            _outputNamesOwned.push_back(_session->GetOutputName(static_cast<std::size_t>(i)));
            _outputNames.push_back(_outputNamesOwned.back());
        }

        // A free dimension is reported as -1 and becomes 1 here, so [-1, 144, 256, 3] turns into
        // [1, 144, 256, 3], a batch of one.
        const auto makeNonNegative = [](std::vector<std::int64_t> shape) {
            for (std::int64_t& d : shape) {
                d = std::llabs(d);
            }
            return shape;
        };
        const auto allocate
            = [&memoryInfo](const std::vector<std::int64_t>& shape, std::vector<std::vector<float>>& buffers,
                  std::vector<Ort::Value>& tensors) {
                  // For [1, 144, 256, 3] this gives 110592 floats. The tensor is created over the
                  // buffer's own memory, so filling the buffer later fills the tensor.
                  std::size_t count = 1;
                  for (std::int64_t d : shape) {
                      if (d >= 1) {
                          count *= static_cast<std::size_t>(d);
                      }
                  }
                  buffers.emplace_back(count, 0.0F);
                  tensors.push_back(Ort::Value::CreateTensor(
                      memoryInfo, buffers.back().data(), count, shape.data(), shape.size()));
              };

        for (int i = 0; i < inputCount; ++i) {
            const std::vector<std::int64_t> shape = _session->GetInputShape(static_cast<std::size_t>(i));
            // Read from the raw shape, before negative values are flipped, so a model with a free
            // channel dimension is rejected as well. A channel index beyond the rank makes at()
            // throw, which ends in the same cleanup.
            const std::int64_t channels = shape.at(static_cast<std::size_t>(_channelIndex));
            if (channels != 3) {
                FLOG_CRITICAL << "[!] Expected a model with " << 3 << " channels (RGB/BGR)! Got "
                              << static_cast<qint64>(channels) << " channels.";
                throw std::runtime_error("Model has unexpected channel count");
            }
            _inputShapes.push_back(makeNonNegative(shape));
        }
        // Reserved up front: tensors point into the buffers, which must not move.
        _inputBuffers.reserve(_inputShapes.size());
        for (const auto& shape : _inputShapes) {
            allocate(shape, _inputBuffers, _inputTensors);
        }
        for (int i = 0; i < outputCount; ++i) {
            _outputShapes.push_back(makeNonNegative(_session->GetOutputShape(static_cast<std::size_t>(i))));
        }
        _outputBuffers.reserve(_outputShapes.size());
        for (const auto& shape : _outputShapes) {
            allocate(shape, _outputBuffers, _outputTensors);
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the raw name pointers have to
        // be freed here. The tensors go before the session, as in the destructor.
        _inputTensors.clear();
        _outputTensors.clear();
        releaseNames();
        _session.reset();
        throw;
    }
}

AbstractORTSegmentationModel::~AbstractORTSegmentationModel()
{
    // The tensors are dropped while the buffers they point into still exist; the buffers
    // themselves go after this body, with the other members.
    _outputTensors.clear();
    _inputTensors.clear();
    releaseNames();
    _session.reset();
}

// Frees each name once through the owned lists. The const lists hold the same pointers and are
// cleared with them, so none is left dangling and a second call does nothing.
void AbstractORTSegmentationModel::releaseNames()
{
    for (char* name : _outputNamesOwned) {
        Ort::freeName(name);
    }
    for (char* name : _inputNamesOwned) {
        Ort::freeName(name);
    }
    _outputNamesOwned.clear();
    _inputNamesOwned.clear();
    _outputNames.clear();
    _inputNames.clear();
}

void AbstractORTSegmentationModel::logCreationFailure(const std::exception& e)
{
    FLOG_CRITICAL << "Failed to create concrete version of AbstractORTSegmentationModel: " << e.what();
}

// Only the first input and the first output take part in the run, whatever node counts were
// expected. Run writes straight into the first output buffer through its tensor, which is why
// postprocess is given the buffers and not the tensors.
void AbstractORTSegmentationModel::inferMask(const cv::Mat& image, cv::Mat& mask)
{
    preprocess(image, _preprocessed);
    fillInputTensor(_preprocessed, _inputBuffers);
    const OrtValue* input = _inputTensors.front().get();
    OrtValue* output = _outputTensors.front().get();
    _session->Run(_inputNames.data(), &input, 1, _outputNames.data(), &output, 1);
    postprocess(_outputBuffers, mask);
}

void AbstractORTSegmentationModelBHWC::fillInputTensor(
    const cv::Mat& preprocessed, std::vector<std::vector<float>>& inputBuffers)
{
    const std::vector<std::int64_t>& shape = _inputShapes.front();
    // This header lies over the input buffer without owning it. The image must already have the
    // input's height and width and hold floats: with another size, copyTo would allocate new
    // pixels for the view and leave the tensor's data unchanged.
    cv::Mat view(static_cast<int>(shape.at(static_cast<std::size_t>(_heightIndex))),
        static_cast<int>(shape.at(static_cast<std::size_t>(_widthIndex))), preprocessed.type(),
        inputBuffers.front().data());
    preprocessed.copyTo(view);
}

// Yields a view and not a copy: writing to it changes the output buffer, and the next run
// overwrites it. Height and width come from output 0 for any index; only the channel count comes
// from the requested output.
void AbstractORTSegmentationModelBHWC::outputTensorAsMat(
    const std::vector<std::vector<float>>& outputBuffers, cv::Mat& out, int outputIndex)
{
    const std::vector<std::int64_t>& shape0 = _outputShapes.front();
    const std::vector<std::int64_t>& shape = _outputShapes.at(static_cast<std::size_t>(outputIndex));
    const int channels = static_cast<int>(shape.at(static_cast<std::size_t>(_channelIndex)));
    out = cv::Mat(static_cast<int>(shape0.at(static_cast<std::size_t>(_heightIndex))),
        static_cast<int>(shape0.at(static_cast<std::size_t>(_widthIndex))), CV_32FC(channels),
        const_cast<float*>(outputBuffers.at(static_cast<std::size_t>(outputIndex)).data()));
}

void AbstractORTSegmentationModelBHWC::resizeToInput(const cv::Mat& image, cv::Mat& preprocessed) const
{
    const std::vector<std::int64_t>& shape = _inputShapes.front();
    // cv::Size takes the width first. The aspect ratio is not kept: for a 256 by 144 input, a 640
    // by 480 image is squeezed to fit.
    cv::resize(image, preprocessed,
        cv::Size(static_cast<int>(shape.at(static_cast<std::size_t>(_widthIndex))),
            static_cast<int>(shape.at(static_cast<std::size_t>(_heightIndex)))),
        0, 0, cv::INTER_LINEAR);
    preprocessed.convertTo(preprocessed, CV_32FC3, 1.0 / 255.0, 0.0);
}
