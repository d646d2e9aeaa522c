/*
 * Reduces the drawing calls of a frame to digests, so that two frames can be compared without
 * drawing either. FrameRecordDevice takes the calls a drawing device would get: Begin chooses the
 * record and folds in the starting state, and each later call adds its tag and arguments while
 * keeping state_ current for the draws. Content added as pieces keeps its own digest and screen
 * area. DirtyRectangles uses these to tell which parts of the screen differ, provided everything
 * else in the two records agrees.
 */
#include "platform/FrameRecord.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Buffers up to this size are recorded by their bytes.
constexpr size_t kContentsLimit = 64 * 1024;

// Tags placed ahead of a call's arguments, so that different calls with equal arguments do not
// record alike.
enum Kind : int {
    kRenderState = 1,
    kStageState,
    kTexture,
    kTransform,
    kLight,
    kLightEnable,
    kMaterial,
    kClipPlane,
    kVertexFormat,
    kStream,
    kIndices,
    kDraw,
    kDrawIndexed,
    kClear,
};

// Depends on order: the same words mixed in another sequence give another result. Multiplying
// carries changes only towards the high bits, so the shift brings them back down.
inline uint64_t Mix(uint64_t h, uint64_t word)
{
    h ^= word;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

} // namespace

namespace {

// The size goes in first because the tail is padded with zeros: the bytes 1, 2 and the bytes 1, 2,
// 0 fill the same word and differ only by their length. A run of 20 bytes mixes two full words and
// one holding the last 4.
uint64_t Fold(uint64_t h, const void *bytes, size_t size)
{
    const auto *p = static_cast<const uint8_t *>(bytes);
    h = Mix(h, size);
    for (; size >= 8; p += 8, size -= 8) {
        uint64_t word;
        // Copied, not read through a cast pointer, since the bytes need not be aligned for a
        // 64-bit read.
        std::memcpy(&word, p, 8);
        h = Mix(h, word);
    }
    if (size > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, size);
        h = Mix(h, word);
    }
    return h;
}

// An empty rectangle adds nothing; without these checks its coordinates would still stretch the
// result.
ScreenRect Union(const ScreenRect &a, const ScreenRect &b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace

void FrameRecord::Add(const void *bytes, size_t size)
{
    digest_ = Fold(digest_, bytes, size);
    rest_ = Fold(rest_, bytes, size);
}

// The piece's content reaches digest_ but not rest_, which gets only a marker. A changed piece
// thus leaves rest_ equal, and DirtyRectangles can narrow the difference down to the piece's area.
void FrameRecord::AddPiece(const void *bytes, size_t size, const ScreenRect &covers)
{
    // Each piece starts from the same seed, so its digest does not depend on what was recorded
    // before it.
    const uint64_t piece = Fold(0x243F6A8885A308D3ull, bytes, size);
    digest_ = Mix(digest_, piece);
    rest_ = Mix(rest_, 1); // where the call stands among the others
    pieces_.push_back({piece, covers});
}

// False means the difference cannot be pinned to pieces, and the list is then empty. True with an
// empty list means that no piece changed within the screen.
bool DirtyRectangles(const FrameRecord &before, const FrameRecord &after, const ScreenRect &screen, size_t most,
                     std::vector<ScreenRect> *out)
{
    out->clear();
    // Pieces are compared by position, so their number must agree. A limit of 0 is refused because
    // the joining below could never get under it: one rectangle has no partner.
    if (before.rest_ != after.rest_ || before.calls_ != after.calls_ || before.pieces_.size() != after.pieces_.size() ||
        most == 0)
        return false;
    for (size_t i = 0; i < before.pieces_.size(); ++i) {
        const FrameRecord::Piece &a = before.pieces_[i], &b = after.pieces_[i];
        if (a.digest == b.digest && a.covers == b.covers)
            continue;
        // Both places count: where the piece was, to remove the old picture, and where it is now,
        // to show the new one.
        for (ScreenRect r : {a.covers, b.covers}) {
            r = {std::max(r.left, screen.left), std::max(r.top, screen.top), std::min(r.right, screen.right),
                 std::min(r.bottom, screen.bottom)};
            if (r.Empty())
                continue;
            // Folded into an overlapping rectangle, or kept on its own.
            bool merged = false;
            for (ScreenRect &o : *out) {
                // Right and bottom edges are exclusive, so rectangles that merely touch stay
                // apart: 0 to 10 and 10 to 20 do not overlap.
                if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) {
                    o = Union(o, r);
                    merged = true;
                    break;
                }
            }
            if (!merged)
                out->push_back(r);
        }
    }
    // Rectangles that grew into each other are one; beyond `most`, the pair
    // whose union adds the least area is joined.
    for (bool changed = true; changed;) {
        // Every change removes one rectangle and starts the search afresh, as erasing shifts the
        // entries and a grown rectangle may now overlap others. The list shrinks each time, so the
        // loop ends.
        changed = false;
        for (size_t i = 0; i < out->size() && !changed; ++i)
            for (size_t j = i + 1; j < out->size() && !changed; ++j) {
                const ScreenRect &a = (*out)[i], &b = (*out)[j];
                if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
                    (*out)[i] = Union(a, b);
                    out->erase(out->begin() + long(j));
                    changed = true;
                }
            }
        // Reached only when no two rectangles overlap, so a union never has less area than its two
        // parts and -1 can stand for no pair yet. Two 10 x 10 squares side by side with a gap of 5
        // cost 250 - 200 = 50.
        if (!changed && out->size() > most) {
            size_t bi = 0, bj = 1;
            long best = -1;
            for (size_t i = 0; i < out->size(); ++i)
                for (size_t j = i + 1; j < out->size(); ++j) {
                    const ScreenRect &a = (*out)[i], &b = (*out)[j];
                    long grow = Union(a, b).Area() - a.Area() - b.Area();
                    if (best < 0 || grow < best) {
                        best = grow;
                        bi = i;
                        bj = j;
                    }
                }
            (*out)[bi] = Union((*out)[bi], (*out)[bj]);
            out->erase(out->begin() + long(bj));
            changed = true;
        }
    }
    return true;
}

// Small buffers count by content, so refilling one with the same bytes records the same. Larger
// ones count by identity and version, so any new version reads as a change even when the bytes are
// equal.
void RecordBuffer(FrameRecord &record, const GpuBuffer *buffer)
{
    if (!buffer) {
        record.AddValue(uint64_t(0));
        return;
    }
    if (buffer->Size() <= kContentsLimit) {
        // By their contents' digest, taken again only after a change: a
        // still 3D scene's meshes are not read every frame.
        if (buffer->recordedVersion != buffer->Version()) {
            buffer->recordedDigest = Fold(0x452821E638D01377ull, buffer->Data(), buffer->Size());
            // Kept on the buffer itself, so all records that meet this version share the one
            // digest.
            buffer->recordedVersion = buffer->Version();
        }
        record.AddValue(buffer->recordedDigest);
        return;
    }
    record.AddValue(buffer->Serial());
    record.AddValue(buffer->Version());
}

template <class Buffer> void RecordBuffer(FrameRecord &record, const BoundBuffer<Buffer> &bound)
{
    if (bound.buffer) {
        RecordBuffer(record, bound.buffer);
        return;
    }
    // Gone (or never bound): what it was, without reading it.
    record.AddValue(bound.serial);
    record.AddValue(bound.version);
}

// The template's body is in this source file, so the two buffer types used elsewhere are
// instantiated here.
template void RecordBuffer(FrameRecord &, const BoundBuffer<VertexBuffer> &);
template void RecordBuffer(FrameRecord &, const BoundBuffer<IndexBuffer> &);

// Folds in the whole starting state, so two frames with the same calls but different inherited
// state do not record alike. A null record sends everything to scratch_, which spares the other
// methods a check.
void FrameRecordDevice::Begin(FrameRecord *record, const DeviceState &start, TextureVersionLookup versions)
{
    record_ = record ? record : &scratch_;
    // Has to be set before the textures are added below, as AddTexture asks it for their versions.
    versions_ = std::move(versions);
    TakeState(start);
    // Everything the first draw could depend on.
    record_->Add(state_.renderStates.data(), sizeof state_.renderStates);
    record_->Add(state_.stageStates.data(), sizeof state_.stageStates);
    for (TextureHandle t : state_.textures)
        AddTexture(t);
    record_->AddValue(state_.world);
    record_->AddValue(state_.view);
    record_->AddValue(state_.projection);
    record_->Add(state_.lights.data(), sizeof state_.lights);
    for (bool on : state_.lightEnabled)
        record_->AddValue(uint8_t(on));
    record_->AddValue(state_.material);
    record_->Add(state_.clipPlanes.data(), sizeof state_.clipPlanes);
    record_->AddValue(state_.vertexFormat);
    RecordBuffer(*record_, state_.stream);
    record_->AddValue(state_.streamStride);
    RecordBuffer(*record_, state_.indices);
    record_->AddValue(state_.baseVertex);
}

void FrameRecordDevice::Call(int what) { record_->AddValue(what); }

// The version makes a texture redrawn under the same handle count as changed. It is 0 for no
// texture or when no lookup was given.
void FrameRecordDevice::AddTexture(TextureHandle texture)
{
    record_->AddValue(texture);
    record_->AddValue(texture && versions_ ? versions_(texture) : uint64_t(0));
}

// The call is recorded even when the value is already set, so a redundant call still makes a
// different record.
void FrameRecordDevice::SetRenderState(int state, uint32_t value)
{
    Call(kRenderState);
    record_->AddValue(state);
    record_->AddValue(value);
    // The mask keeps the index within the table: state 261 would land in entry 5. The record above
    // holds the full number.
    state_.renderStates[size_t(state) & 255] = value;
}

void FrameRecordDevice::SetTextureStageState(int stage, int type, uint32_t value)
{
    Call(kStageState);
    record_->AddValue(stage);
    record_->AddValue(type);
    record_->AddValue(value);
    // A stage out of range is recorded but not stored; lights and clip planes are treated the same
    // way.
    if (stage >= 0 && stage < kMaxStages)
        state_.stageStates[size_t(stage)][size_t(type) & 31] = value;
}

void FrameRecordDevice::SetTexture(int stage, TextureHandle texture)
{
    Call(kTexture);
    record_->AddValue(stage);
    AddTexture(texture);
    if (stage >= 0 && stage < kMaxStages)
        state_.textures[size_t(stage)] = texture;
}

void FrameRecordDevice::SetTransform(int kind, const Matrix &matrix)
{
    Call(kTransform);
    record_->AddValue(kind);
    record_->AddValue(matrix);
    // Other kinds go into the record but have no place in state_.
    if (kind == TS_WORLD)
        state_.world = matrix;
    else if (kind == TS_VIEW)
        state_.view = matrix;
    else if (kind == TS_PROJECTION)
        state_.projection = matrix;
}

void FrameRecordDevice::SetLight(int index, const Light &light)
{
    Call(kLight);
    record_->AddValue(index);
    record_->AddValue(light);
    if (index >= 0 && index < kMaxLights)
        state_.lights[size_t(index)] = light;
}

void FrameRecordDevice::LightEnable(int index, bool on)
{
    Call(kLightEnable);
    record_->AddValue(index);
    record_->AddValue(uint8_t(on));
    if (index >= 0 && index < kMaxLights)
        state_.lightEnabled[size_t(index)] = on;
}

void FrameRecordDevice::SetMaterial(const Material &material)
{
    Call(kMaterial);
    record_->AddValue(material);
    state_.material = material;
}

void FrameRecordDevice::SetClipPlane(int index, const Plane &plane)
{
    Call(kClipPlane);
    record_->AddValue(index);
    record_->AddValue(plane);
    if (index >= 0 && index < kMaxClipPlanes)
        state_.clipPlanes[size_t(index)] = plane;
}

void FrameRecordDevice::SetVertexFormat(uint32_t fvf)
{
    Call(kVertexFormat);
    record_->AddValue(fvf);
    state_.vertexFormat = fvf;
}

// Only the stride is recorded here. The buffer itself is added by each draw that uses it, since
// its contents may still change before then.
void FrameRecordDevice::SetStreamSource(const VertexBuffer *buffer, unsigned stride)
{
    Call(kStream);
    record_->AddValue(stride);
    BindStream(buffer, stride);
}

void FrameRecordDevice::SetIndices(const IndexBuffer *buffer, unsigned baseVertex)
{
    Call(kIndices);
    record_->AddValue(baseVertex);
    BindIndices(buffer, baseVertex);
}

Result FrameRecordDevice::DrawPrimitive(int type, unsigned startVertex, unsigned primitiveCount)
{
    // Checked before anything is added, so a refused draw leaves no trace in the record.
    if (!DrawFits(type, startVertex, primitiveCount))
        return kInvalidCall;
    Call(kDraw);
    record_->NoteCall();
    record_->AddValue(type);
    record_->AddValue(startVertex);
    record_->AddValue(primitiveCount);
    // The buffer as it is now: it may be refilled between two draws.
    RecordBuffer(*record_, state_.stream);
    return kOk;
}

// Adds the index buffer as well as the vertices, since either can change the picture. The smallest
// index and vertex count are recorded but take no part in the check.
Result FrameRecordDevice::DrawIndexedPrimitive(int type, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                                               unsigned primitiveCount)
{
    if (!IndexedDrawFits(type, startIndex, primitiveCount))
        return kInvalidCall;
    Call(kDrawIndexed);
    record_->NoteCall();
    record_->AddValue(type);
    record_->AddValue(minIndex);
    record_->AddValue(vertexCount);
    record_->AddValue(startIndex);
    record_->AddValue(primitiveCount);
    RecordBuffer(*record_, state_.stream);
    RecordBuffer(*record_, state_.indices);
    return kOk;
}

// Only records the request; no pixels are touched, and it cannot fail.
Result FrameRecordDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    Call(kClear);
    record_->AddValue(flags);
    record_->AddValue(argb);
    record_->AddValue(z);
    record_->AddValue(stencil);
    return kOk;
}

} // namespace platform
