// Matrix product, matrix inverse and affine point transform: the engine's
// functions side by side with plain scalar loops written here. Each iteration
// works through a batch, as a frame does through its nodes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/SGAffineTransform.h"
#include "engine/math/mxMat4.h"

namespace {

// Runs each operation over batches of 256 inputs, prepared before the timing starts, and reports
// the rate per element so that the variants compare directly. The engine and scalar versions of an
// operation get identical inputs, and the matrix loops use the same column-major layout as the
// engine's matrices. The optimisation barriers inside the timed loops keep the compiler from
// dropping results that nothing else reads.
constexpr int kBatch = 256;

// Every call returns the same values. Indices 0, 5, 10 and 15 form the diagonal and lie between 3
// and 5; the other entries lie between -1 and 1.
std::vector<mxMat4> makeMatrices()
{
    std::vector<mxMat4> out(kBatch);
    for (int n = 0; n < kBatch; ++n) {
        for (int i = 0; i < 16; ++i) {
            // Diagonally dominant, so every matrix is invertible.
            out[n].mat[i] = (i % 5 == 0 ? 4.0f : 0.0f) + std::sin(float(n * 16 + i));
        }
    }
    return out;
}

// The textbook product, element by element: out(r, c) = sum_k a(r, k) b(k, c).
void scalarMultiply(float* out, const float* a, const float* b)
{
    // Collecting the product in a local array lets out be the same array as a or b.
    float r[16];
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Element (r, c) sits at index r + 4 * c. For row 1 and column 2 the sum is
                // a[1]*b[8] + a[5]*b[9] + a[9]*b[10] + a[13]*b[11], stored at index 9.
                sum += a[row + 4 * k] * b[k + 4 * c];
            }
            r[row + 4 * c] = sum;
        }
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = r[i];
    }
}

// The same Gauss-Jordan elimination with full pivoting as the engine, written
// plainly over the column-major array.
bool scalarInverse(float* out, const float* m)
{
    // The elimination works on a copy, so m is not modified, and out is written only on success; a
    // singular matrix leaves it as it was.
    float a[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = m[i];
    }
    auto at = [&a](int r, int c) -> float& { return a[r + 4 * c]; };
    // Marks the diagonal positions already used as pivots. One array covers rows and columns
    // because each pivot row is swapped to the row matching its column.
    int used[4] = {0, 0, 0, 0};
    int rowOf[4];
    int colOf[4];
    for (int round = 0; round < 4; ++round) {
        // Starting from zero with >= still selects an unused cell when all the remaining ones are
        // zero; the zero test below then reports the matrix as singular.
        float big = 0.0f;
        int prow = 0;
        int pcol = 0;
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                if (used[j] != 1 && used[k] == 0 && std::fabs(at(j, k)) >= big) {
                    big = std::fabs(at(j, k));
                    prow = j;
                    pcol = k;
                }
            }
        }
        ++used[pcol];
        if (prow != pcol) {
            for (int l = 0; l < 4; ++l) {
                std::swap(at(prow, l), at(pcol, l));
            }
        }
        // Remembers the swap of this round so that it can be undone at the end.
        rowOf[round] = prow;
        colOf[round] = pcol;
        if (at(pcol, pcol) == 0.0f) {
            return false;
        }
        const float inv = 1.0f / at(pcol, pcol);
        // Replacing the pivot by 1 before scaling builds the inverse in place, without a separate
        // identity matrix: a pivot of 4 leaves 0.25 in this cell.
        at(pcol, pcol) = 1.0f;
        for (int l = 0; l < 4; ++l) {
            at(pcol, l) *= inv;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != pcol) {
                // The factor must be saved before its cell is cleared. The cell then receives its
                // part of the inverse: with a factor of 2 and a pivot of 4 it ends as 0 - 0.25 * 2
                // = -0.5.
                const float f = at(r, pcol);
                at(r, pcol) = 0.0f;
                for (int l = 0; l < 4; ++l) {
                    at(r, l) -= at(pcol, l) * f;
                }
            }
        }
    }
    // Swapping rows of the input amounts to swapping columns of its inverse, so the recorded pairs
    // are applied to columns, last round first.
    for (int l = 3; l >= 0; --l) {
        if (rowOf[l] != colOf[l]) {
            for (int k = 0; k < 4; ++k) {
                std::swap(at(k, rowOf[l]), at(k, colOf[l]));
            }
        }
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = a[i];
    }
    return true;
}

void BM_Mat4Multiply_Engine(benchmark::State& state)
{
    std::vector<mxMat4> a = makeMatrices();
    const std::vector<mxMat4> b = makeMatrices();
    std::vector<mxMat4> out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            // Both lists hold the same matrices, so the offset multiplies each one by its
            // neighbour; the modulo pairs number 255 with number 0.
            mxMat4Multiply(&out[i], &a[i], &b[(i + 1) % kBatch]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Mat4Multiply_Engine);

void BM_Mat4Multiply_ScalarLoop(benchmark::State& state)
{
    std::vector<mxMat4> a = makeMatrices();
    const std::vector<mxMat4> b = makeMatrices();
    std::vector<mxMat4> out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            scalarMultiply(out[i].mat, a[i].mat, b[(i + 1) % kBatch].mat);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Mat4Multiply_ScalarLoop);

void BM_Mat4Inverse_Engine(benchmark::State& state)
{
    const std::vector<mxMat4> m = makeMatrices();
    std::vector<mxMat4> out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            // The return value is passed to the barrier too, so that it counts as used, as in the
            // scalar version.
            benchmark::DoNotOptimize(mxMat4Inverse(&out[i], &m[i]));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Mat4Inverse_Engine);

void BM_Mat4Inverse_ScalarLoop(benchmark::State& state)
{
    const std::vector<mxMat4> m = makeMatrices();
    std::vector<mxMat4> out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(scalarInverse(out[i].mat, m[i].mat));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Mat4Inverse_ScalarLoop);

std::vector<sg::SGPoint> makePoints()
{
    std::vector<sg::SGPoint> points(kBatch);
    for (int i = 0; i < kBatch; ++i) {
        // The points run from (0, 100) to (127.5, -155), so both signs of y occur.
        points[i] = sg::SGPoint(float(i) * 0.5f, 100.0f - float(i));
    }
    return points;
}

// A rotation with cosine 0.8 and sine 0.6, followed by a shift of (12, -7). The point (10, 80)
// maps to about (8 - 48 + 12, 6 + 64 - 7) = (-28, 63).
const sg::SGAffineTransform kTransform = {0.8f, 0.6f, -0.6f, 0.8f, 12.0f, -7.0f};

void BM_AffinePoint_Engine(benchmark::State& state)
{
    const std::vector<sg::SGPoint> in = makePoints();
    std::vector<sg::SGPoint> out(kBatch);
    sg::SGAffineTransform t = kTransform;
    // Letting the address of the local copy escape keeps the compiler from folding the known
    // coefficients into the loop.
    benchmark::DoNotOptimize(&t);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            out[i] = sg::SGPointApplyAffineTransform(in[i], t);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_AffinePoint_Engine);

// The same result as the engine: evaluated in double, stored as float.
void BM_AffinePoint_ScalarLoop(benchmark::State& state)
{
    const std::vector<sg::SGPoint> in = makePoints();
    std::vector<sg::SGPoint> out(kBatch);
    sg::SGAffineTransform t = kTransform;
    benchmark::DoNotOptimize(&t);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            // A product of two floats is exact in double, so rounding enters only in the additions
            // and the final conversion to float.
            const double x = in[i].x;
            const double y = in[i].y;
            out[i].x = float(double(t.a) * x + double(t.c) * y + double(t.tx));
            out[i].y = float(double(t.b) * x + double(t.d) * y + double(t.ty));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_AffinePoint_ScalarLoop);

// For reference only: all in float. Faster, but its results can differ from the
// engine's in the last bit, which the transform's contract does not allow.
void BM_AffinePoint_FloatLoop(benchmark::State& state)
{
    const std::vector<sg::SGPoint> in = makePoints();
    std::vector<sg::SGPoint> out(kBatch);
    sg::SGAffineTransform t = kTransform;
    benchmark::DoNotOptimize(&t);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            out[i].x = t.a * in[i].x + t.c * in[i].y + t.tx;
            out[i].y = t.b * in[i].x + t.d * in[i].y + t.ty;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_AffinePoint_FloatLoop);

} // namespace
