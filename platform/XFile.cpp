/*
 * Turns the text form of a DirectX file into one mesh. ParseXFile makes a Reader, whose Run checks
 * the header and hands each top-level object to Object; that picks a method by type name and
 * recurses through frames, passing the combined matrix down. Mesh gathers one mesh in a RawMesh,
 * and Add then moves it by its frame, cuts its faces into triangles and appends it to the output.
 * A method that reads a body starts after the opening brace and, on success, has taken the closing
 * one. The first error stops the parse.
 */
#include "platform/XFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

namespace platform {

namespace {

enum class Kind { End, Name, Number, String, Open, Close, Guid, Bad };

struct Token {
    Kind kind = Kind::End;
    std::string_view text;
    int line = 1;
};

// The mesh of one Mesh object, before it joins the others.
struct RawMesh {
    std::vector<Vec3> positions;
    // Each face lists indices into positions; Mesh lets through 3 to 64 corners.
    std::vector<std::vector<uint32_t>> faces;
    std::vector<Vec3> normals;
    // Empty, or the same shape as faces: normalFaces[f][c] is the normal of corner c of face f.
    std::vector<std::vector<uint32_t>> normalFaces;
    std::vector<float> texcoords;
    // Indices into materials, one a face; may be shorter than faces, and Add then repeats the
    // last.
    std::vector<uint32_t> faceMaterials;
    std::vector<XMaterial> materials;
};

class Reader {
public:
    Reader(std::string_view text, XMeshData *out) : text_(text), out_(out) {}

    bool Run(std::string *error);

private:
    // ---- tokens
    void SkipSpaceAndSeparators();
    Token Scan();
    // One token of lookahead. The reference is to next_, which the next scan overwrites: copy what
    // is needed before taking a token and peeking again.
    const Token &Peek()
    {
        if (!peeked_) {
            next_ = Scan();
            peeked_ = true;
        }
        return next_;
    }
    Token Take()
    {
        Peek();
        peeked_ = false;
        return next_;
    }
    // Keeps the first error, so callers that fail in turn cannot cover it, and gives false so that
    // they can return it directly. Without a line it uses that of the next token.
    bool Fail(const std::string &why, int line = 0)
    {
        if (error_.empty())
            error_ = "line " + std::to_string(line ? line : Peek().line) + ": " + why;
        return false;
    }

    // ---- values
    bool Number(double *value);
    bool Float(float *value);
    bool Count(uint32_t limit, uint32_t *value, const char *what);
    bool String(std::string *value);

    // ---- objects
    bool Expect(Kind kind, const char *what);
    bool Object(const Matrix &frame, int depth, XMaterial *material);
    bool SkipBody(int depth);
    bool Frame(const Matrix &parent, int depth);
    bool Mesh(const Matrix &frame, int depth);
    bool MeshNormals(RawMesh &mesh, int depth);
    bool MeshTextureCoords(RawMesh &mesh, int depth);
    bool MeshMaterialList(RawMesh &mesh, int depth);
    bool Material(XMaterial *material, int depth);
    bool Add(const RawMesh &mesh, const Matrix &frame);

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    bool peeked_ = false;
    Token next_;
    std::string error_;
    // Not owned. Meshes are appended to it, so the indices count from the start of the whole
    // file's data.
    XMeshData *out_;
    std::map<std::string, XMaterial, std::less<>> named_;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

// ';' and ',' count as blank, so the reader goes by counts and order, not by punctuation:
// "3;0,1,2;" gives the numbers 3, 0, 1 and 2. Comments run from '#' or "//" to the line's end; the
// newline is left for the next turn to count.
void Reader::SkipSpaceAndSeparators()
{
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == ',') {
            ++pos_;
        } else if (c == '#' || (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
        } else {
            return;
        }
    }
}

Token Reader::Scan()
{
    SkipSpaceAndSeparators();
    Token t;
    t.line = line_;
    if (pos_ >= text_.size())
        return t;
    size_t start = pos_;
    char c = text_[pos_];
    if (c == '{' || c == '}') {
        ++pos_;
        t.kind = c == '{' ? Kind::Open : Kind::Close;
    } else if (c == '"') {
        size_t end = text_.find('"', pos_ + 1);
        size_t newline = text_.find('\n', pos_ + 1);
        // A string must close on its own line. If not, the rest of the text is dropped, so that
        // what follows is not read with its quotes swapped.
        if (end == std::string_view::npos || (newline != std::string_view::npos && newline < end)) {
            t.kind = Kind::Bad;
            pos_ = text_.size();
            return t;
        }
        t.kind = Kind::String;
        t.text = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        return t;
    } else if (c == '<') {
        size_t end = text_.find('>', pos_);
        if (end == std::string_view::npos) {
            t.kind = Kind::Bad;
            pos_ = text_.size();
            return t;
        }
        t.kind = Kind::Guid;
        pos_ = end + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
        // The first character is already known, and taking it here keeps text_[pos_ - 1] below
        // inside the token. A sign goes on only after an exponent letter: "1e-3" is one number,
        // "1-2" is 1 and then -2.
        ++pos_;
        while (pos_ < text_.size()) {
            char d = text_[pos_];
            if (std::isdigit(static_cast<unsigned char>(d)) || d == '.' || d == 'e' || d == 'E' ||
                ((d == '-' || d == '+') && (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E')))
                ++pos_;
            else
                break;
        }
        t.kind = Kind::Number;
    } else if (IsNameStart(c)) {
        while (pos_ < text_.size() && IsNameChar(text_[pos_]))
            ++pos_;
        t.kind = Kind::Name;
    } else {
        t.kind = Kind::Bad;
        ++pos_;
    }
    t.text = text_.substr(start, pos_ - start);
    return t;
}

bool Reader::Number(double *value)
{
    Token t = Take();
    if (t.kind != Kind::Number)
        return Fail("a number was expected", t.line);
    std::string s(t.text);
    char *end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole token must be used: "1.2.3" is scanned as one token, but strtod stops after "1.2"
    // and the test fails. Overflow such as "1e999" gives infinity and fails too.
    if (end != s.c_str() + s.size() || !std::isfinite(v))
        return Fail("\"" + s + "\" is not a number", t.line);
    *value = v;
    return true;
}

bool Reader::Float(float *value)
{
    double v;
    if (!Number(&v))
        return false;
    // Kept below the largest float, about 3.4e38, so the cast cannot overflow.
    if (std::fabs(v) > 3.0e38)
        return Fail("a number out of range");
    *value = float(v);
    return true;
}

// Reads a whole number from 0 to limit, both included: 3 and 3.0 pass, 2.5 and -1 fail. The range
// is checked before the cast. Callers size arrays from the result, so the limit also bounds the
// memory.
bool Reader::Count(uint32_t limit, uint32_t *value, const char *what)
{
    // Peeked first, so the error names the number's own line, not that of the token after it.
    int line = Peek().line;
    double v;
    if (!Number(&v))
        return false;
    if (v < 0 || v != std::floor(v) || v > limit)
        return Fail(std::string("a bad ") + what, line);
    *value = uint32_t(v);
    return true;
}

bool Reader::String(std::string *value)
{
    Token t = Take();
    if (t.kind != Kind::String)
        return Fail("a quoted text was expected", t.line);
    *value = std::string(t.text);
    return true;
}

bool Reader::Expect(Kind kind, const char *what)
{
    Token t = Take();
    if (t.kind != kind)
        return Fail(std::string(what) + " was expected", t.line);
    return true;
}

// Finds the end by counting braces: "a { b } }" takes the level from 1 to 2, 1 and 0. A brace
// inside quotes is part of a String token and does not count. The nesting limit covers depth plus
// the levels opened here.
bool Reader::SkipBody(int depth)
{
    // The opening brace is read; everything up to its closing one goes.
    int level = 1;
    while (level > 0) {
        Token t = Take();
        switch (t.kind) {
        case Kind::End: return Fail("the file ends inside an object", t.line);
        case Kind::Bad: return Fail("unreadable text", t.line);
        case Kind::Open:
            if (++level + depth > kMaxXNesting)
                return Fail("objects nested too deeply", t.line);
            break;
        case Kind::Close: --level; break;
        default: break;
        }
    }
    return true;
}

bool Reader::Run(std::string *error)
{
    if (text_.size() < 16 || text_.substr(0, 4) != "xof ") {
        *error = "not a DirectX file";
        return false;
    }
    if (text_.substr(8, 4) != "txt ") {
        *error = "only the text form of the format is read (this file is \"" + std::string(text_.substr(8, 4)) + "\")";
        return false;
    }
    pos_ = 16;
    Matrix identity;
    bool ok = true;
    while (ok && Peek().kind != Kind::End)
        ok = Object(identity, 0, nullptr);
    if (ok && out_->indices.empty())
        ok = Fail("the file holds no mesh");
    if (!ok)
        *error = error_;
    return ok;
}

// Reads one object: type, optional name, '{', optional GUID, then the body. frame is the matrix of
// the surrounding frames; material, when not null, receives the values if the object is a
// Material. The depth check bounds the recursion, and so the stack.
bool Reader::Object(const Matrix &frame, int depth, XMaterial *material)
{
    if (depth >= kMaxXNesting)
        return Fail("objects nested too deeply");
    Token type = Take();
    if (type.kind == Kind::Open) // a reference at a place that takes none
        return SkipBody(depth);
    if (type.kind != Kind::Name)
        return Fail("an object was expected", type.line);
    std::string name;
    if (Peek().kind == Kind::Name)
        name = std::string(Take().text);
    if (!Expect(Kind::Open, "\"{\""))
        return false;
    if (Peek().kind == Kind::Guid)
        Take();
    std::string_view t = type.text;
    auto is = [t](const char *s) { return t.size() == std::strlen(s) && strncasecmp(t.data(), s, t.size()) == 0; };
    if (is("template"))
        return SkipBody(depth);
    if (is("Frame"))
        return Frame(frame, depth + 1);
    if (is("Mesh"))
        return Mesh(frame, depth + 1);
    if (is("Material")) {
        XMaterial m;
        if (!Material(&m, depth + 1))
            return false;
        if (material)
            *material = m;
        // A later material of the same name replaces the earlier one for the references that
        // follow.
        if (!name.empty())
            named_[name] = m;
        return true;
    }
    return SkipBody(depth);
}

// Children get local * parent. The local matrix is the identity until a FrameTransformMatrix is
// read, so only objects after it in the file are moved by it.
bool Reader::Frame(const Matrix &parent, int depth)
{
    Matrix local;
    while (Peek().kind != Kind::Close) {
        const Token &next = Peek();
        if (next.kind == Kind::End)
            return Fail("the file ends inside a frame");
        if (next.kind == Kind::Name && strncasecmp(next.text.data(), "FrameTransformMatrix", next.text.size()) == 0 &&
            next.text.size() == 20) {
            Take();
            if (Peek().kind == Kind::Name)
                Take();
            if (!Expect(Kind::Open, "\"{\""))
                return false;
            for (float &v : local.m)
                if (!Float(&v))
                    return false;
            if (!Expect(Kind::Close, "\"}\""))
                return false;
            continue;
        }
        if (!Object(local * parent, depth, nullptr))
            return false;
    }
    Take();
    return true;
}

// Positions and faces come first, in fixed order, as the normals, texture coordinates and
// materials are checked against them. Other objects inside the mesh go to Object with the same
// frame. This mesh reaches the output only after its closing brace, when Add takes it whole.
bool Reader::Mesh(const Matrix &frame, int depth)
{
    RawMesh mesh;
    uint32_t n;
    if (!Count(kMaxXVertices, &n, "vertex count"))
        return false;
    mesh.positions.resize(n);
    for (Vec3 &p : mesh.positions)
        if (!Float(&p.x) || !Float(&p.y) || !Float(&p.z))
            return false;
    uint32_t faces;
    if (!Count(kMaxXFaces, &faces, "face count"))
        return false;
    mesh.faces.resize(faces);
    for (auto &face : mesh.faces) {
        uint32_t corners;
        if (!Count(64, &corners, "face size"))
            return false;
        if (corners < 3)
            return Fail("a face with fewer than three corners");
        face.resize(corners);
        for (uint32_t &i : face) {
            if (!Count(kMaxXVertices, &i, "vertex index"))
                return false;
            if (i >= n)
                return Fail("a face names a vertex the mesh does not have");
        }
    }
    while (Peek().kind != Kind::Close) {
        const Token &next = Peek();
        if (next.kind == Kind::End || next.kind == Kind::Bad)
            return Fail("the file ends inside a mesh");
        if (next.kind != Kind::Name) {
            if (!Object(frame, depth, nullptr))
                return false;
            continue;
        }
        // The view points into the file's text, not into next_, so the tests made after the tokens
        // below are taken still see the type name.
        std::string_view t = next.text;
        auto is = [t](const char *s) { return t.size() == std::strlen(s) && strncasecmp(t.data(), s, t.size()) == 0; };
        bool known = is("MeshNormals") || is("MeshTextureCoords") || is("MeshMaterialList");
        if (!known) {
            if (!Object(frame, depth, nullptr))
                return false;
            continue;
        }
        Take();
        if (Peek().kind == Kind::Name)
            Take();
        if (!Expect(Kind::Open, "\"{\""))
            return false;
        bool ok = is("MeshNormals")         ? MeshNormals(mesh, depth + 1)
                  : is("MeshTextureCoords") ? MeshTextureCoords(mesh, depth + 1)
                                            : MeshMaterialList(mesh, depth + 1);
        if (!ok)
            return false;
    }
    Take();
    return Add(mesh, frame);
}

bool Reader::MeshNormals(RawMesh &mesh, int depth)
{
    uint32_t n;
    if (!Count(kMaxXVertices, &n, "normal count"))
        return false;
    mesh.normals.resize(n);
    for (Vec3 &v : mesh.normals)
        if (!Float(&v.x) || !Float(&v.y) || !Float(&v.z))
            return false;
    uint32_t faces;
    if (!Count(kMaxXFaces, &faces, "face count"))
        return false;
    if (faces != mesh.faces.size())
        return Fail("the normals are given for another number of faces than the mesh has");
    mesh.normalFaces.resize(faces);
    for (uint32_t f = 0; f < faces; ++f) {
        uint32_t corners;
        if (!Count(64, &corners, "face size"))
            return false;
        if (corners != mesh.faces[f].size())
            return Fail("a face of normals differs in size from its face");
        mesh.normalFaces[f].resize(corners);
        for (uint32_t &i : mesh.normalFaces[f]) {
            if (!Count(kMaxXVertices, &i, "normal index"))
                return false;
            if (i >= n)
                return Fail("a face names a normal the mesh does not have");
        }
    }
    if (!Expect(Kind::Close, "\"}\""))
        return false;
    (void)depth;
    return true;
}

bool Reader::MeshTextureCoords(RawMesh &mesh, int)
{
    uint32_t n;
    if (!Count(kMaxXVertices, &n, "texture coordinate count"))
        return false;
    if (n != mesh.positions.size())
        return Fail("texture coordinates for another number of vertices than the mesh has");
    mesh.texcoords.resize(size_t(n) * 2);
    for (float &v : mesh.texcoords)
        if (!Float(&v))
            return false;
    return Expect(Kind::Close, "\"}\"");
}

// Materials come inline or as { name } references to ones read earlier; both are copied, in list
// order. Face indices are checked against the announced count, so the list must end up with at
// least that many; extra ones are dropped.
bool Reader::MeshMaterialList(RawMesh &mesh, int depth)
{
    uint32_t count, faces;
    if (!Count(4096, &count, "material count") || !Count(kMaxXFaces, &faces, "face count"))
        return false;
    if (faces > mesh.faces.size())
        return Fail("materials for more faces than the mesh has");
    mesh.faceMaterials.resize(faces);
    for (uint32_t &m : mesh.faceMaterials) {
        if (!Count(4096, &m, "material index"))
            return false;
        if (m >= count)
            return Fail("a face names a material the list does not have");
    }
    while (Peek().kind != Kind::Close) {
        const Token &next = Peek();
        if (next.kind == Kind::End || next.kind == Kind::Bad)
            return Fail("the file ends inside a material list");
        if (next.kind == Kind::Open) {
            // A material defined elsewhere, by name.
            Take();
            Token name = Take();
            if (name.kind == Kind::Name) {
                auto found = named_.find(name.text);
                if (found == named_.end())
                    return Fail("a material named \"" + std::string(name.text) + "\" was not defined", name.line);
                mesh.materials.push_back(found->second);
            }
            while (Peek().kind != Kind::Close && Peek().kind != Kind::End)
                Take();
            if (!Expect(Kind::Close, "\"}\""))
                return false;
            continue;
        }
        // Worked out before Object runs, as next refers to next_, which Object overwrites. An
        // object of another type is read but adds no entry, so the numbering stays right.
        bool isMaterial =
            next.kind == Kind::Name && next.text.size() == 8 && strncasecmp(next.text.data(), "Material", 8) == 0;
        XMaterial m;
        if (!Object(Matrix{}, depth, &m))
            return false;
        if (isMaterial)
            mesh.materials.push_back(m);
    }
    Take();
    if (mesh.materials.size() < count)
        return Fail("the list has fewer materials than it says");
    mesh.materials.resize(count);
    return true;
}

bool Reader::Material(XMaterial *m, int depth)
{
    for (float &v : m->diffuse)
        if (!Float(&v))
            return false;
    if (!Float(&m->power))
        return false;
    for (float &v : m->specular)
        if (!Float(&v))
            return false;
    for (float &v : m->emissive)
        if (!Float(&v))
            return false;
    while (Peek().kind != Kind::Close) {
        const Token &next = Peek();
        if (next.kind == Kind::End || next.kind == Kind::Bad)
            return Fail("the file ends inside a material");
        if (next.kind == Kind::Name && next.text.size() == 15 &&
            strncasecmp(next.text.data(), "TextureFilename", 15) == 0) {
            Take();
            if (Peek().kind == Kind::Name)
                Take();
            if (!Expect(Kind::Open, "\"{\"") || !String(&m->textureFile) || !Expect(Kind::Close, "\"}\""))
                return false;
            continue;
        }
        if (!Object(Matrix{}, depth, nullptr))
            return false;
    }
    Take();
    return true;
}

// Appends the mesh to what earlier meshes left. The output's normals and texture coordinates are
// each either empty or in step with the positions, and the steps below keep that rule.
bool Reader::Add(const RawMesh &mesh, const Matrix &frame)
{
    XMeshData &out = *out_;
    // Normals follow the frame without its stretch or move.
    Matrix inverse, normalMatrix;
    MatrixInverse(frame, &inverse);
    // With a frame that doubles x, the inverse transpose halves it: the normal (1, 1, 0) becomes
    // (0.5, 1, 0) before Normalize, and stays at right angles to the stretched surface.
    normalMatrix = MatrixTranspose(inverse);
    bool hasNormals = !mesh.normals.empty() && mesh.normalFaces.size() == mesh.faces.size();
    bool hasTexcoords = !mesh.texcoords.empty();
    uint32_t firstMaterial = uint32_t(out.materials.size());
    out.materials.insert(out.materials.end(), mesh.materials.begin(), mesh.materials.end());
    // Without this entry firstMaterial + 0 would name the next mesh's first material, or none at
    // all.
    if (mesh.materials.empty())
        out.materials.push_back(XMaterial{}); // a mesh without materials is drawn plain white

    // The meshes so far may lack what this one has, and the other way round.
    size_t before = out.positions.size();
    // If 10 vertices came from meshes without normals, they get 10 default ones here, so that this
    // mesh's first normal lands at index 10.
    if (hasNormals && out.normals.size() < before)
        out.normals.resize(before, Vec3{0, 1, 0});
    if (hasTexcoords && out.texcoords.size() < before * 2)
        out.texcoords.resize(before * 2, 0.0f);

    // Maps a pair of position and normal to its output vertex. Corners that share both share a
    // vertex: a cube with 8 positions and 6 face normals gives 24 vertices, without normals 8. A
    // position that no face uses is not output.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> made;
    auto vertex = [&](uint32_t p, uint32_t n) -> uint32_t {
        auto key = std::make_pair(p, hasNormals ? n : 0u);
        auto [it, added] = made.try_emplace(key, uint32_t(out.positions.size()));
        if (added) {
            out.positions.push_back(Vec3TransformCoord(mesh.positions[p], frame));
            // Also filled when only an earlier mesh had normals, or the array would fall out of
            // step with positions.
            if (hasNormals || !out.normals.empty())
                out.normals.push_back(hasNormals ? Normalize(Vec3TransformNormal(mesh.normals[n], normalMatrix))
                                                 : Vec3{0, 1, 0});
            if (hasTexcoords || !out.texcoords.empty()) {
                out.texcoords.push_back(hasTexcoords ? mesh.texcoords[size_t(p) * 2] : 0.0f);
                out.texcoords.push_back(hasTexcoords ? mesh.texcoords[size_t(p) * 2 + 1] : 0.0f);
            }
        }
        return it->second;
    };
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const auto &face = mesh.faces[f];
        // Materials given for fewer faces than there are: the last one goes on.
        uint32_t material = mesh.faceMaterials.empty()      ? 0
                            : f < mesh.faceMaterials.size() ? mesh.faceMaterials[f]
                                                            : mesh.faceMaterials.back();
        // Cuts the face into a fan around corner 0: a square 0 1 2 3 gives 0 1 2 and 0 2 3, so n
        // corners make n - 2 triangles.
        for (size_t c = 1; c + 1 < face.size(); ++c) {
            for (size_t corner : {size_t(0), c, c + 1})
                out.indices.push_back(vertex(face[corner], hasNormals ? mesh.normalFaces[f][corner] : 0));
            // One entry a triangle. If earlier meshes left 2 materials, this mesh's material 1
            // becomes 3.
            out.attributes.push_back(firstMaterial + material);
        }
        // The limits in Mesh cover one mesh; this one holds the total over the file. Tested after
        // each face, it is overshot by at most one face's corners before the parse fails.
        if (out.positions.size() > kMaxXVertices || out.indices.size() / 3 > kMaxXFaces)
            return Fail("the file holds more than a mesh may");
    }
    return true;
}

} // namespace

// On failure out is emptied again, so no half-read mesh gets out, and error, which may be null,
// says why. On success error is left alone.
bool ParseXFile(std::string_view text, XMeshData *out, std::string *error)
{
    *out = XMeshData{};
    std::string ignored;
    Reader reader(text, out);
    if (!reader.Run(error ? error : &ignored)) {
        *out = XMeshData{};
        return false;
    }
    return true;
}

} // namespace platform
