// Frame throughput: cutting a stream of small frames arriving in 64 KiB reads,
// building frames, and a plain copy of the same bytes as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/frame.h"
#include "protocol/server_messages.h"

namespace {

using quorix::protocol::FrameReader;

// The stream totals about 8 MiB, fed in 64 KiB reads: (8 << 20) / (64 << 10) = 128 reads per pass,
// the last one possibly shorter.
constexpr std::size_t kStreamBytes = 8u << 20;
constexpr std::size_t kReadSize = 64u << 10;
constexpr std::size_t kMessageSize = 100;

// Small messages of slightly varying size, as chat traffic is.
const std::vector<std::string>& Messages() {
    // Built on first use, outside any timed loop, and shared by every benchmark here so that all
    // of them report against the same bytes and message count.
    static const std::vector<std::string> messages = [] {
        std::vector<std::string> out;
        // Stops once payloads plus kFrameHeaderSize per message reach kStreamBytes, so the total
        // overruns it by less than one frame.
        for (std::size_t total = 0; total < kStreamBytes;) {
            // Nicks cycle through 50 values; the text is 80 to 86 bytes (kMessageSize - 20 + n %
            // 7) of one letter cycling a to z.
            std::string message = quorix::protocol::BuildChanMsg(
                "#lobby", "nick" + std::to_string(out.size() % 50),
                std::string(kMessageSize - 20 + out.size() % 7, 'a' + out.size() % 26));
            total += message.size() + quorix::protocol::kFrameHeaderSize;
            out.push_back(std::move(message));
        }
        return out;
    }();
    return messages;
}

const std::string& Stream() {
    static const std::string stream = [] {
        std::string out;
        for (const std::string& message : Messages()) quorix::protocol::AppendFrame(out, message);
        return out;
    }();
    return stream;
}

void ReportStream(benchmark::State& state) {
    // Rates are per whole stream per iteration, so the reader and the memcpy baselines can be
    // compared directly in bytes and messages per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Stream().size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Messages().size()));
}

void BM_FrameReaderReassembly(benchmark::State& state) {
    const std::string& stream = Stream();
    FrameReader reader;
    for (auto _ : state) {
        // Clear empties the reader so that each pass starts with no bytes left over from the
        // previous one.
        reader.Clear();
        std::size_t payloadBytes = 0;
        std::string_view message;
        for (std::size_t offset = 0; offset < stream.size(); offset += kReadSize) {
            // substr clamps the final read to the bytes left. Frames straddle read boundaries, so
            // Next is drained until it stops returning Message, and a partial frame waits for the
            // next Append.
            reader.Append(std::string_view(stream).substr(offset, kReadSize));
            while (reader.Next(message) == FrameReader::Status::Message) payloadBytes += message.size();
        }
        benchmark::DoNotOptimize(payloadBytes);
    }
    ReportStream(state);
}
BENCHMARK(BM_FrameReaderReassembly);

void BM_MemcpyInReads(benchmark::State& state) {
    const std::string& stream = Stream();
    std::string target(kReadSize, '\0');
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < stream.size(); offset += kReadSize) {
            // The final read is shorter when the stream size is not a multiple of kReadSize.
            const std::size_t size = std::min(kReadSize, stream.size() - offset);
            std::memcpy(target.data(), stream.data() + offset, size);
            // Forces the copy to count as observable, so the compiler cannot drop it.
            benchmark::ClobberMemory();
        }
    }
    ReportStream(state);
}
BENCHMARK(BM_MemcpyInReads);

void BM_AppendFrame(benchmark::State& state) {
    const std::vector<std::string>& messages = Messages();
    std::string out;
    // Reserving the whole stream once, with clear keeping the capacity, leaves buffer growth out
    // of the timed loop.
    out.reserve(Stream().size());
    for (auto _ : state) {
        out.clear();
        for (const std::string& message : messages) quorix::protocol::AppendFrame(out, message);
        benchmark::DoNotOptimize(out.data());
    }
    ReportStream(state);
}
BENCHMARK(BM_AppendFrame);

void BM_EncodeFrame(benchmark::State& state) {
    const std::vector<std::string>& messages = Messages();
    for (auto _ : state) {
        for (const std::string& message : messages) {
            // Unlike AppendFrame, each message gets a string of its own here, so the cost of one
            // allocation per frame is included.
            std::string frame = quorix::protocol::EncodeFrame(message);
            benchmark::DoNotOptimize(frame.data());
        }
    }
    ReportStream(state);
}
BENCHMARK(BM_EncodeFrame);

void BM_MemcpyWhole(benchmark::State& state) {
    const std::string& stream = Stream();
    // One memcpy of the whole stream gives the upper bound that no reassembly through reads can
    // beat.
    std::string target(stream.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), stream.data(), stream.size());
        benchmark::ClobberMemory();
    }
    ReportStream(state);
}
BENCHMARK(BM_MemcpyWhole);

// The channel-message builder runs once per message before the fan-out.
void BM_BuildChanMsg(benchmark::State& state) {
    // An 80-byte text, so with channel and nick the message is near kMessageSize.
    const std::string text(kMessageSize - 20, 'a');
    for (auto _ : state) {
        std::string message = quorix::protocol::BuildChanMsg("#lobby", "nickname", text);
        benchmark::DoNotOptimize(message.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildChanMsg);

}  // namespace

BENCHMARK_MAIN();
