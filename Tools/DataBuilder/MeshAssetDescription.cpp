/*
 * Turns mesh content into an engine Mesh in two steps that share no state beyond their arguments.
 * ParseObjMesh reads OBJ text line by line into a MeshGeometry, merging repeated corners into
 * single vertices. BuildMeshAsset takes a whole description, checks its list sizes and indices
 * before it touches the mesh, then hands the data to the mesh's setters, vertices first, and lets
 * BuildMeshSkin add the skin and blend shapes. Failures return false and leave a message in
 * errorText that names the place in the content.
 */
#include "Tools/DataBuilder/MeshAssetDescription.h"

#include "Runtime/Core/StreamHashes.h"
#include "Runtime/Rendering/BlendShapeDeform.h"
#include "Runtime/Rendering/Mesh.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>

namespace
{
// Reads up to count numbers into out, where the last optional ones may be missing. A missing
// number leaves its slot in out untouched, so the caller must set defaults beforehand.
bool ParseFloats(std::istringstream& line, float* out, int count, int optional)
{
    for (int i = 0; i < count; ++i)
    {
        std::string word;
        // Running out of words is fine only once the required numbers are read: with count 3 and
        // optional 0 the limit is 3, which i never reaches, so a short line fails.
        if (!(line >> word))
            return i >= count - optional;
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        // The whole word must be a number, so "1.5x" fails. strtod also accepts "nan" and "inf",
        // hence the finite test, and the 3.4e38 limit lies just under the largest float, so the
        // cast below stays in range.
        if (end == word.c_str() || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 3.4e38)
            return false;
        out[i] = static_cast<float>(value);
    }
    return true;
}

// One corner number: 1-based, or negative from the end; 0 when the field is empty.
bool ParseCornerIndex(const std::string& field, size_t available, size_t& out)
{
    if (field.empty())
    {
        // Zero can stand for "not given" because a number that parses resolves to at least 1.
        out = 0;
        return true;
    }
    char* end = nullptr;
    const long value = std::strtol(field.c_str(), &end, 10);
    if (end == field.c_str() || *end != '\0' || value == 0)
        return false;
    // With 8 entries so far, -1 resolves to 8 and -8 to 1, while -9 gives 0 and is refused below.
    // The count is the one at the current line, so a face can name only entries defined above it.
    const long resolved = value > 0 ? value : static_cast<long>(available) + value + 1;
    if (resolved < 1 || static_cast<size_t>(resolved) > available)
        return false;
    out = static_cast<size_t>(resolved);
    return true;
}

// Flattens the nested description into flat arrays: a channel refers to a run of shapes, and a
// shape to a run of vertices. Two channels with 2 and 1 frames get frameIndex 0 and 2.
void FillBlendShapes(const std::vector<BlendShapeDescription>& shapes, BlendShapeData& out)
{
    // The loops below only append, so anything the mesh held before has to go first.
    out.Clear();
    for (const BlendShapeDescription& shape : shapes)
    {
        MeshBlendShapeChannel channel;
        channel.name = shape.name;
        channel.nameHash = CRC32End(
            CRC32Update(CRC32Begin(), reinterpret_cast<const uint8_t*>(shape.name.data()), shape.name.size()));
        // Taken before the channel's frames are appended, so the current size is the index of its
        // first frame. The same holds for firstVertex below.
        channel.frameIndex = int32_t(out.shapes.size());
        channel.frameCount = int32_t(shape.frames.size());
        out.channels.push_back(std::move(channel));
        for (const BlendShapeFrameDescription& frame : shape.frames)
        {
            MeshBlendShape stored;
            stored.firstVertex = uint32_t(out.vertices.size());
            stored.vertexCount = uint32_t(frame.offsets.size());
            stored.hasNormals = frame.hasNormals;
            stored.hasTangents = frame.hasTangents;
            out.shapes.push_back(stored);
            // Pushed together with the shape, so one index serves both shapes and fullWeights.
            out.fullWeights.push_back(frame.fullWeight);
            for (const BlendShapeFrameDescription::Offset& offset : frame.offsets)
            {
                BlendShapeVertex vertex;
                vertex.index = offset.index;
                vertex.vertex = offset.position;
                vertex.normal = offset.normal;
                vertex.tangent = offset.tangent;
                out.vertices.push_back(vertex);
            }
        }
    }
}

// The tangents, blend shapes, bone weights, bind poses and bone name hashes, whose counts the
// caller has checked; the stored blend shapes are checked once more as a loaded mesh's are.
bool BuildMeshSkin(const MeshDescription& description, Mesh& mesh, std::string& errorText)
{
    const MeshSkinDescription& skin = description.skin;
    mesh.SetTangents(skin.tangents.data(), skin.tangents.size());
    // Written straight into the mesh's own data, which is why the validation comes afterwards and
    // a failure has to clear it again.
    FillBlendShapes(skin.blendShapes, mesh.GetBlendShapeData());
    std::string problem;
    if (!ValidateBlendShapeData(mesh.GetBlendShapeData(), mesh.GetVertexCount(), problem))
    {
        mesh.GetBlendShapeData().Clear();
        errorText = description.where + ": the blend shapes do not fit the mesh: " + problem;
        return false;
    }
    // Lays the vertices out for the skin, with or without weights.
    if (!mesh.SetBoneWeights(skin.boneWeights.data(), skin.boneWeights.size()))
    {
        errorText = description.where + ": the bone weights were refused";
        return false;
    }
    mesh.SetBindposes(skin.bindposes.data(), skin.bindposes.size());
    // Assigned directly rather than through a setter; BuildMeshAsset has already made sure the
    // list is empty or matches the bind poses.
    mesh.GetBoneNameHashes() = skin.boneNameHashes;
    return true;
}
} // namespace

// The v, vt and vn lines only fill source lists; output vertices are made when a face first uses a
// combination of them, so a position no face names never reaches out. After a failure out may hold
// part of the mesh.
bool ParseObjMesh(const std::string& text, const std::string& sourceName, MeshGeometry& out, std::string& errorText)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    // Maps a (v, vt, vn) triple, with 0 for a number not given, to its output vertex.
    std::map<std::tuple<size_t, size_t, size_t>, uint32_t> corners;
    std::istringstream lines(text);
    std::string lineText;
    size_t lineNumber = 0;
    // Captures by reference, so the message carries the line being read at the time of the call.
    // It returns false so that callers can return its result directly.
    auto fail = [&](const std::string& what) {
        errorText = sourceName + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    out = MeshGeometry();
    bool usesNormals = false, usesUVs = false, first = true;
    while (std::getline(lines, lineText))
    {
        ++lineNumber;
        if (!lineText.empty() && lineText.back() == '\r')
            lineText.pop_back();
        std::istringstream line(lineText);
        std::string keyword;
        if (!(line >> keyword) || keyword[0] == '#')
            continue;
        if (keyword == "v")
        {
            Vector3f p;
            if (!ParseFloats(line, p.GetPtr(), 3, 0))
                return fail("a vertex needs three finite numbers");
            positions.push_back(p);
        }
        else if (keyword == "vt")
        {
            // Zeroed because trailing components may be left out. A third one is parsed, so a
            // malformed one fails the line, but only the first two are kept.
            float uvw[3] = {};
            if (!ParseFloats(line, uvw, 3, 2))
                return fail("a texture coordinate needs two finite numbers");
            uvs.emplace_back(uvw[0], uvw[1]);
        }
        else if (keyword == "vn")
        {
            Vector3f n;
            if (!ParseFloats(line, n.GetPtr(), 3, 0))
                return fail("a normal needs three finite numbers");
            normals.push_back(n);
        }
        else if (keyword == "f")
        {
            std::vector<uint32_t> face;
            std::string corner;
            while (line >> corner)
            {
                // Splits the corner at its slashes: "7//3" gives "7", "" and "3", so vt becomes 0.
                // A plain "7" leaves the last two fields empty.
                std::string fields[3];
                size_t field = 0;
                for (char c : corner)
                {
                    if (c == '/')
                    {
                        // Counted before the next character is stored, so field never indexes past
                        // the three strings.
                        if (++field > 2)
                            return fail("a face corner has more than three numbers: " + corner);
                    }
                    else
                        fields[field] += c;
                }
                size_t v = 0, vt = 0, vn = 0;
                // The position is mandatory. ParseCornerIndex would accept an empty field as 0,
                // and positions[v - 1] below would then read out of bounds.
                if (fields[0].empty() || !ParseCornerIndex(fields[0], positions.size(), v))
                    return fail("the face corner " + corner + " names no defined vertex");
                if (!ParseCornerIndex(fields[1], uvs.size(), vt))
                    return fail("the face corner " + corner + " names no defined texture coordinate");
                if (!ParseCornerIndex(fields[2], normals.size(), vn))
                    return fail("the face corner " + corner + " names no defined normal");
                // Every corner of the mesh gives the same channels, or the vertices could not
                // share one layout.
                if (first)
                {
                    // Set once for the whole file, not once per face.
                    usesUVs = vt != 0;
                    usesNormals = vn != 0;
                    first = false;
                }
                else if ((vt != 0) != usesUVs || (vn != 0) != usesNormals)
                    return fail("the face corner " + corner + " gives other channels than the first corner");
                // The candidate index is the size before the push below, so it is the slot the new
                // vertex takes; a known triple keeps its old index. A cube with 8 positions and 6
                // face normals ends up with 24 vertices, as each position meets three normals.
                auto [found, added] = corners.try_emplace({v, vt, vn}, static_cast<uint32_t>(out.positions.size()));
                if (added)
                {
                    // Corner numbers start at 1, the lists at 0. Since all corners give the same
                    // channels, uv and normals either stay empty or grow in step with positions.
                    out.positions.push_back(positions[v - 1]);
                    if (vt != 0)
                        out.uv.push_back(uvs[vt - 1]);
                    if (vn != 0)
                        out.normals.push_back(normals[vn - 1]);
                }
                face.push_back(found->second);
            }
            if (face.size() < 3)
                return fail("a face needs at least three corners");
            // Fans around the first corner: a, b, c, d becomes (a, b, c) and (a, c, d). A face of
            // k corners gives k - 2 triangles, all in the face's own winding.
            for (size_t i = 1; i + 1 < face.size(); ++i)
                out.triangles.insert(out.triangles.end(), {face[0], face[i], face[i + 1]});
        }
        else if (keyword == "o" || keyword == "g" || keyword == "s" || keyword == "mtllib" || keyword == "usemtl")
            continue;
        else
            return fail("unknown statement \"" + keyword + "\"");
    }
    // Also catches text with vertices but no faces. The fault belongs to no single line, so the
    // message leaves the number out.
    if (out.triangles.empty())
    {
        errorText = sourceName + ": the file has no faces";
        return false;
    }
    return true;
}

// The description is checked first, so a mismatch found there leaves the mesh untouched. A refusal
// by one of the setters later on leaves it partly filled.
bool BuildMeshAsset(const MeshDescription& description, Mesh& mesh, std::string& errorText)
{
    const MeshGeometry& g = description.geometry;
    const MeshSkinDescription& skin = description.skin;
    const size_t n = g.positions.size();
    struct Channel
    {
        const char* name;
        size_t size;
    } channels[] = {{"normals", g.normals.size()},           {"uv", g.uv.size()},
                    {"colors", g.colors.size()},             {"tangents", skin.tangents.size()},
                    {"boneWeights", skin.boneWeights.size()}};
    // An empty list means the channel is absent and passes. For 24 vertices, uv may have 0 or 24
    // entries, nothing between.
    for (const Channel& channel : channels)
        if (channel.size != 0 && channel.size != n)
        {
            errorText = description.where + ": \"" + channel.name + "\" has " + std::to_string(channel.size) +
                        " entries for " + std::to_string(n) + " vertices";
            return false;
        }
    if (!skin.boneNameHashes.empty() && skin.boneNameHashes.size() != skin.bindposes.size())
    {
        errorText = description.where + ": \"boneNameHashes\" has " + std::to_string(skin.boneNameHashes.size()) +
                    " entries for " + std::to_string(skin.bindposes.size()) + " bind poses";
        return false;
    }
    // Without bind poses the loop below would refuse the very first index anyway; this test says
    // what is actually missing.
    if (!skin.boneWeights.empty() && skin.bindposes.empty())
    {
        errorText = description.where + ".boneWeights: bone weights need \"bindposes\", one a bone";
        return false;
    }
    // A zero weight does not excuse its index: the player skins nothing of a mesh naming a bone it
    // has no bind pose for.
    for (size_t v = 0; v < skin.boneWeights.size(); ++v)
        for (size_t k = 0; k < 4; ++k)
            if (static_cast<size_t>(skin.boneWeights[v].boneIndex[k]) >= skin.bindposes.size())
            {
                errorText = description.where + ".boneWeights[" + std::to_string(v) + "].i[" + std::to_string(k) +
                            "]: bone " + std::to_string(skin.boneWeights[v].boneIndex[k]) +
                            " is not below the bind-pose count " + std::to_string(skin.bindposes.size());
                return false;
            }
    for (const BlendShapeDescription& shape : skin.blendShapes)
        for (const BlendShapeFrameDescription& frame : shape.frames)
            for (const BlendShapeFrameDescription::Offset& offset : frame.offsets)
                if (offset.index >= n)
                {
                    // BuildMeshSkin validates the stored shapes again, but only here is the
                    // offset's own place in the content still known.
                    errorText = offset.where + ": vertex " + std::to_string(offset.index) +
                                " is not below the vertex count " + std::to_string(n);
                    return false;
                }
    // The engine's own checks refuse what a mesh cannot hold, with their messages in the log.
    mesh.SetName(description.name.c_str());
    mesh.SetVertices(g.positions.data(), n);
    // A refusal by SetVertices is recognised by the count it leaves behind.
    if (mesh.GetVertexCount() != n)
    {
        errorText = description.where + ": " + std::to_string(n) + " vertices do not fit one mesh (at most " +
                    std::to_string(kMaxMeshVertexCount) + ")";
        return false;
    }
    mesh.SetNormals(g.normals.data(), g.normals.size());
    mesh.SetUV(0, g.uv.data(), g.uv.size());
    mesh.SetColors(g.colors.data(), g.colors.size());
    // The index setter takes signed numbers, so the unsigned list is copied into a signed one.
    std::vector<int32_t> triangles(g.triangles.begin(), g.triangles.end());
    if (!mesh.SetIndicesFromScript(triangles.data(), triangles.size(), 0, kPrimitiveTriangles))
    {
        errorText = description.where + ": the triangles were refused (a multiple of 3 indices below the vertex count "
                                        "is needed)";
        return false;
    }
    if (!BuildMeshSkin(description, mesh, errorText))
        return false;
    // Comes after the positions and triangles are in place, since bounds computed earlier would
    // not cover them.
    mesh.RecalculateBounds();
    mesh.SetMeshCompression(description.compression);
    mesh.SetIsReadable(description.readable);
    return true;
}
