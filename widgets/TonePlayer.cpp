#include "widgets/TonePlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tallux {
namespace {

constexpr int kSampleRate = 22050;
constexpr double kLoudness = 0.4;  // of full scale

QByteArray SineSamples(int hertz, int milliseconds) {
    const int count = kSampleRate * milliseconds / 1000;
    QByteArray bytes(count * static_cast<int>(sizeof(std::int16_t)), Qt::Uninitialized);
    auto* samples = reinterpret_cast<std::int16_t*>(bytes.data());
    for (int i = 0; i < count; ++i) {
        const double phase = 2 * std::numbers::pi * hertz * i / kSampleRate;
        samples[i] = static_cast<std::int16_t>(std::lround(std::sin(phase) * kLoudness * 32767));
    }
    return bytes;
}

}  // namespace

void PlayTone(int hertz, int milliseconds) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        QApplication::beep();
        return;
    }
    // The sink and its buffer go once the tone has played out.
    auto* sink = new QAudioSink(device, format, qApp);
    auto* buffer = new QBuffer(sink);
    buffer->setData(SineSamples(hertz, milliseconds));
    buffer->open(QIODevice::ReadOnly);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState) sink->deleteLater();
    });
    sink->start(buffer);
}

}  // namespace tallux
