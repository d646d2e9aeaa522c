/*
 * Keeps the bound state of a 3D device and checks that draws stay inside the bound buffers.
 * Buffers and devices know each other: binding a buffer registers the device as its host, and
 * whichever dies first tells the other, so no bound buffer pointer dangles. The fit tests combine
 * the bound buffers, stride, base vertex and vertex format with the vertex count of the primitive
 * type.
 */
#include "platform/Device3D.h"

#include <algorithm>
#include <atomic>

namespace platform {

// Walks the fields in their fixed memory order, with `at` as the running byte offset. Position,
// normal and one texture set give normal 12, texcoords 24 and size 32. Each texture set is counted
// as two floats, 8 bytes.
VertexLayout LayoutOf(uint32_t fvf)
{
    VertexLayout l;
    unsigned at = 0;
    if (fvf & FVF_XYZRHW) {
        at = 16;
        l.transformed = true;
    } else if (fvf & FVF_XYZ) {
        at = 12;
    }
    if (fvf & FVF_NORMAL) {
        l.normal = int(at);
        at += 12;
    }
    if (fvf & FVF_DIFFUSE) {
        l.diffuse = int(at);
        at += 4;
    }
    if (fvf & FVF_SPECULAR) {
        l.specular = int(at);
        at += 4;
    }
    l.textureSets = int((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT);
    if (l.textureSets > 0) {
        l.texcoords = int(at);
        at += 8u * unsigned(l.textureSets);
    }
    l.size = at;
    return l;
}

unsigned PrimitiveVertices(int type, unsigned count)
{
    // Without this, a strip or fan of no primitives would still ask for one or two vertices.
    if (count == 0)
        return 0;
    switch (type) {
    case PT_POINTLIST: return count;
    case PT_LINELIST: return count * 2;
    case PT_LINESTRIP: return count + 1;
    case PT_TRIANGLELIST: return count * 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return count + 2;
    // An unknown type needs 0 vertices, which both fit tests reject.
    default: return 0;
    }
}

GpuBuffer::GpuBuffer(size_t bytes) : data_(bytes, 0)
{
    // Serials start at 1, which leaves 0 to mean that no buffer is bound.
    static std::atomic<uint64_t> s_serials{0};
    serial_ = ++s_serials;
}

GpuBuffer::~GpuBuffer()
{
    std::vector<GpuBufferHost *> hosts;
    // The list is emptied before the calls, so a host that calls RemoveHost in reply cannot
    // disturb the loop.
    hosts.swap(hosts_);
    for (GpuBufferHost *host : hosts)
        host->ForgetBuffer(this);
}

void GpuBuffer::AddHost(GpuBufferHost *host) const
{
    if (host && !HasHost(host))
        hosts_.push_back(host);
}

void GpuBuffer::RemoveHost(GpuBufferHost *host) const
{
    auto it = std::find(hosts_.begin(), hosts_.end(), host);
    if (it != hosts_.end())
        hosts_.erase(it);
}

bool GpuBuffer::HasHost(const GpuBufferHost *host) const
{
    return std::find(hosts_.begin(), hosts_.end(), host) != hosts_.end();
}

uint8_t *GpuBuffer::Lock(size_t offset, size_t size)
{
    // The first test keeps the subtraction from wrapping. With 100 bytes and offset 60, a size of
    // 50 exceeds the 40 left and gives null; a size of 0 checks the offset alone.
    if (offset > data_.size() || (size && size > data_.size() - offset))
        return nullptr;
    return data_.data() + offset;
}

// Assembles the index from little-endian bytes, so 34 12 reads as 0x1234. There is no range check:
// the caller keeps i below IndexCount().
unsigned IndexBuffer::Index(unsigned i) const
{
    const uint8_t *p = Data() + size_t(i) * (wide_ ? 4 : 2);
    return wide_ ? unsigned(p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24) : unsigned(p[0] | p[1] << 8);
}

// Rescans the whole buffer only when its version differs from the one last scanned, so repeated
// draws from unchanged indices stay cheap.
unsigned IndexBuffer::MaxIndex() const
{
    if (maxVersion_ != Version()) {
        max_ = 0;
        for (unsigned i = 0, n = IndexCount(); i < n; ++i)
            max_ = std::max(max_, Index(i));
        maxVersion_ = Version();
    }
    return max_;
}

DeviceState::DeviceState()
{
    auto &rs = renderStates;
    rs[RS_ZENABLE] = 1;
    rs[RS_FILLMODE] = FILL_SOLID;
    rs[RS_SHADEMODE] = SHADE_GOURAUD;
    rs[RS_ZWRITEENABLE] = 1;
    rs[RS_SRCBLEND] = BLEND_ONE;
    rs[RS_DESTBLEND] = BLEND_ZERO;
    rs[RS_CULLMODE] = CULL_CCW;
    rs[RS_ZFUNC] = CMP_LESSEQUAL;
    rs[RS_ALPHAFUNC] = CMP_ALWAYS;
    rs[RS_STENCILFAIL] = STENCILOP_KEEP;
    rs[RS_STENCILZFAIL] = STENCILOP_KEEP;
    rs[RS_STENCILPASS] = STENCILOP_KEEP;
    rs[RS_STENCILFUNC] = CMP_ALWAYS;
    rs[RS_STENCILMASK] = 0xFFFFFFFFu;
    rs[RS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[RS_CCW_STENCILFAIL] = STENCILOP_KEEP;
    rs[RS_CCW_STENCILZFAIL] = STENCILOP_KEEP;
    rs[RS_CCW_STENCILPASS] = STENCILOP_KEEP;
    rs[RS_CCW_STENCILFUNC] = CMP_ALWAYS;
    rs[RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[RS_CLIPPING] = 1;
    rs[RS_LIGHTING] = 1;
    rs[RS_COLORVERTEX] = 1;
    rs[RS_LOCALVIEWER] = 1;
    rs[RS_DIFFUSEMATERIALSOURCE] = MCS_COLOR1;
    rs[RS_SPECULARMATERIALSOURCE] = MCS_COLOR2;
    rs[RS_MULTISAMPLEANTIALIAS] = 1;
    rs[RS_COLORWRITEENABLE] = 0xF;
    for (int stage = 0; stage < kMaxStages; ++stage) {
        auto &ts = stageStates[size_t(stage)];
        // Only stage 0 starts active: colour is texture times current, alpha is the texture's
        // alone. Later stages are disabled until set.
        ts[TSS_COLOROP] = stage == 0 ? TOP_MODULATE : TOP_DISABLE;
        ts[TSS_COLORARG1] = TA_TEXTURE;
        ts[TSS_COLORARG2] = TA_CURRENT;
        ts[TSS_ALPHAOP] = stage == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
        ts[TSS_ALPHAARG1] = TA_TEXTURE;
        ts[TSS_ALPHAARG2] = TA_CURRENT;
        ts[TSS_TEXCOORDINDEX] = uint32_t(stage);
        ts[TSS_ADDRESSU] = TADDRESS_WRAP;
        ts[TSS_ADDRESSV] = TADDRESS_WRAP;
        ts[TSS_MAGFILTER] = TEXF_POINT;
        ts[TSS_MINFILTER] = TEXF_POINT;
        ts[TSS_MIPFILTER] = TEXF_NONE;
    }
}

Device3D::~Device3D()
{
    // Buffers may outlive the device; unregistering keeps their destructors from calling a dead
    // host.
    for (const GpuBuffer *buffer : hosted_)
        buffer->RemoveHost(this);
}

// Keeps hosted_ and the buffer's own host list in step. Binding another buffer does not unregister
// this one; the link lasts until either side is destroyed.
void Device3D::Host(const GpuBuffer *buffer)
{
    if (buffer && !buffer->HasHost(this)) {
        buffer->AddHost(this);
        hosted_.insert(buffer);
    }
}

void Device3D::BindStream(const VertexBuffer *buffer, unsigned stride)
{
    Host(buffer);
    // The version is the one at bind time; later changes to the buffer do not update it here.
    state_.stream = {buffer, buffer ? buffer->Serial() : 0, buffer ? buffer->Version() : 0};
    state_.streamStride = stride;
}

void Device3D::BindIndices(const IndexBuffer *buffer, unsigned baseVertex)
{
    Host(buffer);
    state_.indices = {buffer, buffer ? buffer->Serial() : 0, buffer ? buffer->Version() : 0};
    state_.baseVertex = baseVertex;
}

// The copied state may name buffers this device never bound, so both are registered to be cleared
// when they die. They must still be alive at this call.
void Device3D::TakeState(const DeviceState &state)
{
    state_ = state;
    Host(state_.stream.buffer);
    Host(state_.indices.buffer);
}

// Called from the buffer's destructor, while its version can still be read. With the pointer null,
// draws that need the buffer fail their fit test until another is bound.
void Device3D::ForgetBuffer(GpuBuffer *buffer)
{
    hosted_.erase(buffer);
    // The serial stays; the version is the contents' last.
    if (state_.stream.buffer == buffer) {
        state_.stream.version = buffer->Version();
        state_.stream.buffer = nullptr;
    }
    if (state_.indices.buffer == buffer) {
        state_.indices.version = buffer->Version();
        state_.indices.buffer = nullptr;
    }
}

void Device3D::ForgetTexture(TextureHandle texture)
{
    if (!texture)
        return;
    // One texture may sit in several stages, so the search does not stop at the first match.
    for (TextureHandle &t : state_.textures)
        if (t == texture)
            t = 0;
}

const Matrix &Device3D::GetTransform(int kind) const
{
    switch (kind) {
    case TS_VIEW: return state_.view;
    case TS_PROJECTION: return state_.projection;
    default: return state_.world;
    }
}

bool Device3D::DrawFits(int type, unsigned startVertex, unsigned primitiveCount) const
{
    const VertexBuffer *vb = state_.stream.buffer;
    unsigned stride = state_.streamStride;
    unsigned needed = PrimitiveVertices(type, primitiveCount);
    if (!vb || stride == 0 || needed == 0 || stride < VertexSize(state_.vertexFormat))
        return false;
    uint64_t end = (uint64_t(startVertex) + needed) * stride;
    // The last vertex needs only its own fields, not the padding up to the next stride. With
    // stride 32 and a 24-byte vertex, three vertices fit in 88 bytes: 96 <= 88 + 8.
    return end <= vb->Size() + (stride - VertexSize(state_.vertexFormat));
}

bool Device3D::IndexedDrawFits(int type, unsigned startIndex, unsigned primitiveCount) const
{
    const IndexBuffer *ib = state_.indices.buffer;
    const VertexBuffer *vb = state_.stream.buffer;
    unsigned needed = PrimitiveVertices(type, primitiveCount);
    unsigned stride = state_.streamStride;
    if (!ib || !vb || needed == 0 || stride == 0 || stride < VertexSize(state_.vertexFormat) ||
        uint64_t(startIndex) + needed > ib->IndexCount())
        return false;
    uint64_t vertices = vb->Size() / stride;
    // Quick pass: if the largest index in the whole buffer fits, so does any range of it. With 100
    // vertices and base 20, a maximum of 79 passes; 80 does not, but may lie outside this draw, so
    // the loop below checks just the indices used.
    if (uint64_t(ib->MaxIndex()) + state_.baseVertex < vertices)
        return true;
    for (unsigned i = 0; i < needed; ++i)
        if (uint64_t(ib->Index(startIndex + i)) + state_.baseVertex >= vertices)
            return false;
    return true;
}

} // namespace platform
