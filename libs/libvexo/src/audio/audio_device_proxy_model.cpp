/*
 * Orders device rows and decides which outputs pair with an input by comparing device names. The
 * plain proxy supplies the row-to-device lookup and the base order; the linked proxy adds a filter
 * on top. That filter rejects virtual names, then getCompanionInputDevice scores the output
 * against the input model's rows, and an output without a winner stays hidden. The result depends
 * on a second model that Qt's proxy does not watch, so row changes there re-run the filter
 * explicitly.
 */
#include "audio/audio_device_proxy_model.h"

#include <algorithm>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include "core/flog.h"

namespace {

// isVirtualDevice looks for these anywhere in a name, ignoring case. The space that ends "monitor
// of " matters: "Monitor of Built-in Audio" is caught, while "Monitor Office" is not.
const QStringList virtualDeviceWords {
    QStringLiteral("audio hijack"),
    QStringLiteral("blackhole"),
    QStringLiteral("hdmi"),
    QStringLiteral("ishowu"),
    QStringLiteral("loopback"),
    QStringLiteral("microsoft teams"),
    QStringLiteral("monitor of "),
    QStringLiteral("pulseaudio"),
    QStringLiteral("s/pdif"),
    QStringLiteral("soundflower"),
    QStringLiteral("spdif"),
    QStringLiteral("stereomix"),
    QStringLiteral("vb-cable"),
    QStringLiteral("virtual"),
    QStringLiteral("voicemeeter"),
    QStringLiteral("what u hear"),
    QStringLiteral("zoomaudiodevice"),
};

const QStringList deviceKindWords { QStringLiteral("lautsprecher"), QStringLiteral("microphone"),
    QStringLiteral("mikrofon"), QStringLiteral("speaker") };

// The hardware part is the bracket's whole content, one inner pair of brackets included: makers
// write "Mikrofon (Demo(R) Audio)", and cutting at the first closing bracket would give two
// different devices of one maker the same part "Demo(R".
const QRegularExpression& kindExpression()
{
    // Group 1 is the kind word and group 2 the hardware part, so another capturing group in front
    // of them would break companionScore.
    static const QRegularExpression expression(QStringLiteral("(") + deviceKindWords.join(QLatin1Char('|'))
            + QStringLiteral(")\\s+\\(((?:[^()]|\\([^()]*\\))+)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// An exclusive limit: companionScore turns a similarity of 0.7 or less into 0, which its caller
// takes as no match.
constexpr double similarityFloor = 0.7;

} // namespace

AudioDeviceProxyModel::AudioDeviceProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
}

AudioDeviceProxyModel::~AudioDeviceProxyModel() = default;

void AudioDeviceProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // A null model passes this check, so the source can be cleared. A refused model leaves the
    // previous source in place.
    if (model && !qobject_cast<AudioDeviceModel*>(model)) {
        FLOG_ERROR << "AudioDeviceProxyModel only accepts AudioDeviceModel as source" << flog::objField(this);
        return;
    }
    SortFilterProxyModelWithSize::setSourceModel(model);
}

AudioDevice* AudioDeviceProxyModel::deviceAt(const QModelIndex& sourceIndex) const
{
    return sourceModel() ? sourceModel()->data(sourceIndex).value<AudioDevice*>() : nullptr;
}

bool AudioDeviceProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const AudioDevice* a = deviceAt(left);
    const AudioDevice* b = deviceAt(right);
    // Rows without a device sort first, and two of them count as equal, which keeps the strict
    // ordering that sorting relies on.
    if (!a || !b) {
        return b != nullptr;
    }
    if (a->isDefault() != b->isDefault()) {
        return a->isDefault();
    }
    return QString::localeAwareCompare(a->name(), b->name()) < 0;
}

LinkedAudioDeviceProxyModel::LinkedAudioDeviceProxyModel(QObject* parent)
    : AudioDeviceProxyModel(parent)
{
    // These are the proxy's own rows, after filtering, so an output that was hidden is also
    // reported once a new input gives it a companion.
    connect(this, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex& parentIndex, int first, int last) {
            for (int row = first; row <= last; ++row) {
                if (AudioDevice* device = index(row, 0, parentIndex).data().value<AudioDevice*>()) {
                    emit outputDeviceAdded(device);
                }
            }
        });
}

LinkedAudioDeviceProxyModel::~LinkedAudioDeviceProxyModel() = default;

AudioDeviceModel* LinkedAudioDeviceProxyModel::outputDeviceModel() const
{
    return qobject_cast<AudioDeviceModel*>(sourceModel());
}

void LinkedAudioDeviceProxyModel::setOutputDeviceModel(AudioDeviceModel* model)
{
    // The qualified call is needed because this class's own override refuses every model.
    AudioDeviceProxyModel::setSourceModel(model);
    emit outputDeviceModelChanged();
}

void LinkedAudioDeviceProxyModel::setInputDeviceModel(AudioDeviceModel* model)
{
    if (model == _inputModel) {
        return;
    }
    if (_inputModel) {
        disconnect(_inputModel, nullptr, this, nullptr);
    }
    _inputModel = model;
    if (model) {
        // rowsRemoved comes after the rows have gone, so the refilter no longer finds the removed
        // input.
        connect(
            model, &QAbstractItemModel::rowsInserted, this, &LinkedAudioDeviceProxyModel::invalidateFilter);
        connect(
            model, &QAbstractItemModel::rowsRemoved, this, &LinkedAudioDeviceProxyModel::invalidateFilter);
    }
    emit inputDeviceModelChanged();
    invalidateFilter();
}

void LinkedAudioDeviceProxyModel::setSourceModel(QAbstractItemModel*)
{
    FLOG_ERROR
        << "sourceModel is not supported! Use outputDeviceModel and inputDeviceModel to configure this proxy "
           "model."
        << flog::objField(this);
}

bool LinkedAudioDeviceProxyModel::isVirtualDevice(const QString& name)
{
    return std::any_of(virtualDeviceWords.begin(), virtualDeviceWords.end(),
        [&name](const QString& word) { return name.contains(word, Qt::CaseInsensitive); });
}

// Averages the matched share of both names and the share of matches in the same order. For "abcd"
// and "abdc" the window is 1, all 4 characters match and 2 are out of order, giving (1 + 1 + 3/4)
// / 3, about 0.92. Case counts.
double LinkedAudioDeviceProxyModel::jaroSimilarity(const QString& s1, const QString& s2)
{
    const int len1 = static_cast<int>(s1.size());
    const int len2 = static_cast<int>(s2.size());
    if (len1 == 0 || len2 == 0) {
        return 0.0;
    }
    if (s1 == s2) {
        return 1.0;
    }
    // Characters match only within this distance. For two strings of length 1 it is -1, which
    // leaves the inner loop empty, so unequal single characters score 0.
    const int window = std::max(len1, len2) / 2 - 1;
    std::vector<bool> matched1(static_cast<std::size_t>(len1), false);
    std::vector<bool> matched2(static_cast<std::size_t>(len2), false);
    int m = 0;
    for (int i = 0; i < len1; ++i) {
        const int from = std::max(0, i - window);
        const int to = std::min(len2 - 1, i + window);
        for (int j = from; j <= to; ++j) {
            if (!matched2[static_cast<std::size_t>(j)] && s1.at(i) == s2.at(j)) {
                matched1[static_cast<std::size_t>(i)] = matched2[static_cast<std::size_t>(j)] = true;
                ++m;
                break;
            }
        }
    }
    if (m == 0) {
        return 0.0;
    }
    // Walks the matched characters of both strings in step. Both have m of them, so k stays in
    // range. t counts the positions that differ, and half of it is the number of transpositions.
    int t = 0;
    int k = 0;
    for (int i = 0; i < len1; ++i) {
        if (!matched1[static_cast<std::size_t>(i)]) {
            continue;
        }
        while (!matched2[static_cast<std::size_t>(k)]) {
            ++k;
        }
        if (s1.at(i) != s2.at(k)) {
            ++t;
        }
        ++k;
    }
    const double md = m;
    return (md / len2 + md / len1 + (md - t / 2.0) / md) / 3.0;
}

double LinkedAudioDeviceProxyModel::companionScore(const QString& outputName, const QString& inputName)
{
    const QRegularExpressionMatch a = kindExpression().match(outputName);
    const QRegularExpressionMatch b = kindExpression().match(inputName);
    // Equal hardware parts settle the pair: "Speaker (USB Audio)" and "Microphone (USB Audio)"
    // both capture "USB Audio" and score 1. The parts are compared with case, though the kind
    // words are not.
    if (a.hasMatch() && b.hasMatch() && a.captured(2) == b.captured(2)) {
        return 1.0;
    }
    const double similarity = jaroSimilarity(outputName, inputName);
    return similarity > similarityFloor ? similarity : 0.0;
}

AudioDevice* LinkedAudioDeviceProxyModel::getCompanionInputDevice(AudioDevice* audioDevice) const
{
    if (!audioDevice || !_inputModel) {
        return nullptr;
    }
    AudioDevice* best = nullptr;
    double bestScore = 0.0;
    for (int row = 0; row < _inputModel->rowCount(); ++row) {
        AudioDevice* input = _inputModel->deviceAt(row);
        if (!input || isVirtualDevice(input->name())) {
            continue;
        }
        const double score = companionScore(audioDevice->name(), input->name());
        // The strict comparison against a start of 0 rejects pairs that did not pass the floor,
        // and on a tie the input in the earlier row stays.
        if (score > bestScore) {
            bestScore = score;
            best = input;
        }
    }
    if (best) {
        FLOG_DEBUG << "companion device found" << flog::objField(this)
                   << flog::field("score", QString::number(bestScore))
                   << flog::field("source", audioDevice->name()) << flog::field("match", best->name());
    } else {
        FLOG_DEBUG << "no companion device found" << flog::objField(this)
                   << flog::field("source", audioDevice->name());
    }
    return best;
}

bool LinkedAudioDeviceProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!_inputModel || !sourceModel()) {
        return false;
    }
    AudioDevice* device = deviceAt(sourceModel()->index(sourceRow, 0, sourceParent));
    if (!device || isVirtualDevice(device->name())) {
        return false;
    }
    return getCompanionInputDevice(device) != nullptr;
}

bool LinkedAudioDeviceProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const AudioDevice* a = deviceAt(left);
    const AudioDevice* b = deviceAt(right);
    // Likely headsets come right after the default entry. Pairs still equal, and null devices, go
    // on to the base class, which orders by name and puts nulls first.
    if (a && b) {
        if (a->isDefault() != b->isDefault()) {
            return a->isDefault();
        }
        if (a->isLikelyHeadset() != b->isLikelyHeadset()) {
            return a->isLikelyHeadset();
        }
    }
    return AudioDeviceProxyModel::lessThan(left, right);
}
