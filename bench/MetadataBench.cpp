// Picture metadata and image throughput on photo corpora made by ../shared/bench/make_corpus.sh:
//   ZENTROVA_CORPUS_2MP   (default /tmp/corpus2mp)   10,000 × 2 MP, for reading dates and album names
//   ZENTROVA_CORPUS_12MP  (default /tmp/corpus12mp)  1,000 × 12 MP, for album writes, decoding and resampling
// The album-write benchmarks work on a copy in ZENTROVA_BENCH_WORK (default /tmp/zentrova-bench-work).
#include "catalogue/HeaderFacts.h"
#include "image/ExifTagUtil.h"
#include "image/ImageDateTime.h"
#include "image/ImageIO.h"
#include "image/Resampler.h"
#include "util/FileUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace zentrova;

namespace {

// Returns the environment variable's value, decoded with the local 8-bit encoding, or the fallback
// when the variable is unset or empty.
QString envOr(const char* name, const char* fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(v);
}

// Lists .jpg and .JPG files below dir, descending into subfolders, and stops once limit files are
// taken. The default limit of 1 << 30 takes every file. The list is sorted after collecting, so a
// smaller limit keeps whichever files the iterator met first, not the first by name.
QStringList jpegsIn(const QString& dir, int limit = 1 << 30)
{
    QStringList files;
    QDirIterator it(dir, {"*.jpg", "*.JPG"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() < limit)
        files << it.next();
    files.sort();
    return files;
}

// Function-local static: the folder is walked once per process, on first use, and every benchmark
// shares the same list. A missing folder gives an empty list, which needs() turns into a skip.
const QStringList& corpus2mp()
{
    static const QStringList files = jpegsIn(envOr("ZENTROVA_CORPUS_2MP", "/tmp/corpus2mp"));
    return files;
}

const QStringList& corpus12mp()
{
    static const QStringList files = jpegsIn(envOr("ZENTROVA_CORPUS_12MP", "/tmp/corpus12mp"));
    return files;
}

// A private copy of the 12 MP corpus that writes may change.
const QStringList& workCopy()
{
    // Built once per process: wipes the work folder, then copies each 12 MP file under a new name
    // numbered by position, so the eighth becomes IMG_0007.jpg. Benchmarks that write into these
    // files leave their changes for the later ones in the same run.
    static const QStringList files = [] {
        const QString work = envOr("ZENTROVA_BENCH_WORK", "/tmp/zentrova-bench-work");
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        QStringList out;
        int i = 0;
        for (const QString& f : corpus12mp()) {
            const QString copy = work + QString("/IMG_%1.jpg").arg(i++, 4, 10, QLatin1Char('0'));
            FileUtil::copyFile(f, copy);
            out << copy;
        }
        return out;
    }();
    return files;
}

// Marks the benchmark skipped with an error when its corpus is empty. Callers return at once,
// before anything divides by the file count.
bool needs(benchmark::State& state, const QStringList& files)
{
    if (files.isEmpty()) {
        state.SkipWithError("corpus not found (see the comment at the top of bench/MetadataBench.cpp)");
        return false;
    }
    return true;
}

void BM_ReadDateAndAlbums(benchmark::State& state)
{
    const QStringList& files = corpus2mp();
    if (!needs(state, files))
        return;
    std::size_t dated = 0, tagged = 0;
    // Every iteration opens each file twice, once for the date and once for the album names.
    for (auto _ : state)
        for (const QString& f : files) {
            dated += ImageDateTime::getImageDateTime(f).has_value();
            tagged += !ExifTagUtil::getAlbumTags(f).isEmpty();
        }
    benchmark::DoNotOptimize(dated + tagged);
    // Items and files_per_s both count iterations × files; kIsRate divides the counter by the
    // measured time.
    state.SetItemsProcessed(int64_t(state.iterations()) * files.size());
    state.counters["files_per_s"] = benchmark::Counter(double(state.iterations()) * files.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadDateAndAlbums)->Unit(benchmark::kMillisecond)->MinTime(2);

// The floor of a header read: open, one read of the first 64 KiB, close, of the same files.
double floorFilesPerSecond(const QStringList& files, int threads)
{
    std::vector<QByteArray> names;
    for (const QString& f : files)
        names.push_back(QFile::encodeName(f));
    // Thread t takes indices t, t + step, t + 2·step and so on. With two threads, the caller takes
    // the even indices and one helper the odd ones.
    auto work = [&](std::size_t from, std::size_t step) {
        std::vector<char> buffer(64 * 1024);
        for (std::size_t i = from; i < names.size(); i += step) {
            const int fd = ::open(names[i].constData(), O_RDONLY | O_CLOEXEC);
            // A file that fails to open is skipped, and the read's result is ignored: only the
            // system-call cost is measured.
            if (fd >= 0) {
                (void)!::pread(fd, buffer.data(), buffer.size(), 0);
                ::close(fd);
            }
        }
    };
    // Runs five rounds and keeps the fastest rate, the best case of the bare reads.
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> helpers;
        // The calling thread works share 0 itself, so threads − 1 helpers are started.
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(work, std::size_t(t), std::size_t(threads));
        work(0, std::size_t(threads));
        for (std::thread& h : helpers)
            h.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, double(names.size()) / seconds);
    }
    return best;
}

// Date and albums from one read of each header, as a load reads them, on one thread or on two; the ratio to
// the floor measured in the same run on as many threads.
void BM_HeaderFacts(benchmark::State& state)
{
    const QStringList& files = corpus2mp();
    if (!needs(state, files))
        return;
    // The thread count comes from Arg, so it is 1 or 2.
    const int threads = int(state.range(0));
    // The floor is measured once, before the timed iterations, on the same files and the same
    // number of threads.
    const double floor = floorFilesPerSecond(files, threads);
    std::atomic<std::size_t> dated{0};
    // A separate steady clock spans all iterations, so the rate covers thread start-up and joins
    // as well.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<std::thread> helpers;
        auto work = [&](int from) {
            std::size_t n = 0;
            for (qsizetype i = from; i < files.size(); i += threads)
                n += HeaderFacts::of(files[i]).date.has_value();
            // One atomic add per thread, not one per file.
            dated += n;
        };
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(work, t);
        work(0);
        for (std::thread& h : helpers)
            h.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For example, 3 iterations over 10,000 files in 6 s give 5,000 files/s. A ratio_to_floor of
    // 1.0 means as fast as the bare 64 KiB reads.
    const double rate = double(state.iterations()) * double(files.size()) / seconds;
    state.counters["files_per_s"] = rate;
    state.counters["floor_files_per_s"] = floor;
    state.counters["ratio_to_floor"] = rate / floor;
    benchmark::DoNotOptimize(dated.load());
}
BENCHMARK(BM_HeaderFacts)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The floor for a safe rewrite: copy to a temporary file, fsync, rename over the original.
void BM_SafeCopyFloor(benchmark::State& state)
{
    const QStringList& files = workCopy();
    if (!needs(state, files))
        return;
    std::vector<char> buffer(1 << 20);
    for (auto _ : state)
        for (const QString& f : files) {
            const QByteArray src = QFile::encodeName(f), tmp = src + ".floor";
            // The temporary file is the original's name plus ".floor", beside it.
            const int in = ::open(src.constData(), O_RDONLY), out = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ssize_t n;
            while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
                (void)!::write(out, buffer.data(), size_t(n));
            ::fsync(out);
            ::close(out);
            ::close(in);
            ::rename(tmp.constData(), src.constData());
        }
    state.counters["files_per_s"] = benchmark::Counter(double(state.iterations()) * files.size(), benchmark::Counter::kIsRate);
}
// A single iteration, since each pass rewrites every file of the shared copy.
BENCHMARK(BM_SafeCopyFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_AlbumAdd(benchmark::State& state)
{
    const QStringList& files = workCopy();
    if (!needs(state, files))
        return;
    int ok = 0, round = 0;
    for (auto _ : state) {
        // A new album name per iteration (Bench0, Bench1, …), so each pass adds an album no file
        // carries yet.
        const QString album = QString("Bench%1").arg(round++);
        for (const QString& f : files)
            ok += ExifTagUtil::addImageAlbumTag(f, album, false);
    }
    // Every call must have returned true: the expected total is iterations × file count.
    if (ok != int(state.iterations()) * files.size())
        state.SkipWithError("an album write failed");
    state.counters["files_per_s"] = benchmark::Counter(double(state.iterations()) * files.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AlbumAdd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// What the album commands run: one album written into every file of the selection.
void BM_AlbumTagAllFiles(benchmark::State& state)
{
    const QStringList& files = workCopy();
    if (!needs(state, files))
        return;
    int ok = 0, round = 0;
    for (auto _ : state)
        ok += ExifTagUtil::albumTagAllFiles(files, QString("Run%1").arg(round++));
    if (ok != int(state.iterations()) * files.size())
        state.SkipWithError("an album write failed");
    state.counters["files_per_s"] = benchmark::Counter(double(state.iterations()) * files.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AlbumTagAllFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Decode12MP(benchmark::State& state)
{
    const QStringList& files = corpus12mp();
    if (!needs(state, files))
        return;
    // Arg 1 asks ImageIO::read for a decode bounded by the box; Arg 0 passes an empty QSize.
    const QSize box = state.range(0) ? QSize(1000, 750) : QSize(); // a quarter of each side
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through the corpus in order, wrapping around with the modulo, so the number of
        // iterations is not limited by the file count.
        const QImage image = ImageIO::read(files[int(i++ % std::size_t(files.size()))], nullptr, box);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Decode12MP)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

// Display-sized copy: reduced decode, cubic resample to 1024 × 768, JPEG encode.
void BM_Resample12MPTo1024(benchmark::State& state)
{
    const QStringList& files = corpus12mp();
    if (!needs(state, files))
        return;
    std::size_t i = 0;
    QByteArray encoded;
    for (auto _ : state) {
        // Reads at roughly the target size first, then resamples to exactly 1024 × 768. The encode
        // reuses one QByteArray across iterations.
        const QImage image = ImageIO::read(files[int(i++ % std::size_t(files.size()))], nullptr, QSize(1024, 768));
        const QImage small = Resampler::resample(image, QSize(1024, 768));
        ImageIO::encode(small, "jpg", &encoded);
        benchmark::DoNotOptimize(encoded.constData());
    }
}
BENCHMARK(BM_Resample12MPTo1024)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

// Supplies main(), which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
