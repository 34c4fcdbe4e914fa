/*
 * Turns mesh descriptions into cooked byte streams, turns such streams back into mesh objects, and
 * stores, edits and queries height fields. A stream holds just points, indices and flags behind a
 * header, so creating a mesh checks the stream again and rebuilds what derives from it: hull,
 * volume, inertia or triangle tree. Height fields are not cooked: loading and modifying write the
 * sample and material arrays directly, then recompute the height range that the queries use to
 * reject early. Triangle listing and ray casting share one numbering, cell * 2 + half, and one
 * rule for splitting a cell, so a triangle number means the same in both. Created objects leave as
 * raw pointers that the matching release method deletes.
 */
#include "Platform/PhysicsKit/KitInternal.h"

#include "Runtime/Core/LogAssert.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace PhysicsKit
{
namespace Bullet
{
namespace
{
constexpr char kMagic[4] = {'V', 'P', 'K', 'M'};
constexpr uint32_t kVersion = 1;
// Four magic bytes plus five words of 4 bytes (kind, version, point count, triangle count, flags):
// 4 + 5 * 4 = 24. Write and Read must both change if a header field is added.
constexpr size_t kHeaderSize = 24;

// Serves the error messages only. A kind that is neither convex nor triangles is named cloth.
const char* KindName(uint32_t kind)
{
    return kind == CookedStream::kConvex ? "convex" : kind == CookedStream::kTriangles ? "triangle" : "cloth";
}

// Appends the word in the machine's own byte order, which GetWord assumes too, so a stream is to
// be read on a machine with the same byte order as the one that cooked it.
void PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// Copies instead of casting the pointer, because the stream may start at an address that is not
// aligned for a 32-bit read.
uint32_t GetWord(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Points of the description, checked.
bool TakePoints(const MeshDesc& desc, const char* what, std::vector<Vector3f>& outPoints)
{
    if (desc.points == nullptr || desc.pointCount == 0)
    {
        VORTA_ERROR("Physics kit: cooking a %s mesh needs points.", what);
        return false;
    }
    // The points are copied before the check, so on failure outPoints may hold the rejected ones;
    // callers drop it then.
    outPoints.assign(desc.points, desc.points + desc.pointCount);
    for (const Vector3f& point : outPoints)
    {
        if (!IsFinite(point))
        {
            VORTA_ERROR("Physics kit: cooking a %s mesh: a point is not finite.", what);
            return false;
        }
    }
    return true;
}

// Relies on desc.pointCount for the index check, so callers run TakePoints first, which refuses a
// description without points.
bool TakeTriangles(const MeshDesc& desc, const char* what, std::vector<uint32_t>& outIndices)
{
    if (desc.indices == nullptr || desc.triangleCount == 0)
    {
        VORTA_ERROR("Physics kit: cooking a %s mesh needs triangles.", what);
        return false;
    }
    // The count is widened before it is multiplied by 3, so that a large 32-bit triangle count
    // does not wrap where size_t is 64 bits.
    outIndices.assign(desc.indices, desc.indices + static_cast<size_t>(desc.triangleCount) * 3);
    for (uint32_t index : outIndices)
    {
        if (index >= desc.pointCount)
        {
            VORTA_ERROR("Physics kit: cooking a %s mesh: index %u is past its %u points.", what, index,
                        desc.pointCount);
            return false;
        }
    }
    if ((desc.flags & kMeshFlipNormals) != 0)
    {
        // Swapping the last two corners reverses the winding and with it the side the normal
        // points to: (0, 1, 2) becomes (0, 2, 1). The order of the triangles stays.
        for (size_t i = 0; i < outIndices.size(); i += 3)
            std::swap(outIndices[i + 1], outIndices[i + 2]);
    }
    return true;
}

// Needs at least one point, since it takes the address of the first. A shrink above 0 moves the
// hull's faces inwards, capped by the last argument at a quarter of the distance from the hull's
// centre to its nearest face. A negative result means nothing was left of the hull; fewer than 4
// vertices cannot enclose a volume. A flat hull of 4 or more vertices still passes, so a caller
// that needs volume must test for it.
bool ComputeHull(const std::vector<btVector3>& points, float shrink, btConvexHullComputer& outHull)
{
    btScalar result = outHull.compute(&points[0].x(), static_cast<int>(sizeof(btVector3)), static_cast<int>(points.size()),
                                      shrink, 0.25F);
    return result >= 0.0F && outHull.vertices.size() >= 4;
}

// The hull's volume and the centre of its volume, from a fan of tetrahedra over each face.
void HullVolume(const btConvexHullComputer& hull, float& outVolume, btVector3& outCentroid)
{
    // Measuring from a vertex of the hull itself keeps the tetrahedra from overlapping, so their
    // absolute volumes add up whatever the winding. Faces that contain this vertex add 0. For a
    // unit cube the three other faces give two tetrahedra of 1/6 each, 6 * 1/6 = 1 in all.
    btVector3 reference = hull.vertices[0];
    float volume = 0.0F;
    btVector3 weighted(0, 0, 0);
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        btVector3 a = hull.vertices[first->getSourceVertex()];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        // Walks the face's edges from the second one and stops at the edge that returns to the
        // first corner. A face a, b, c, d yields the triangles (a, b, c) and (a, c, d), and a
        // triangular face yields one.
        while (edge->getTargetVertex() != first->getSourceVertex())
        {
            btVector3 b = hull.vertices[edge->getSourceVertex()];
            btVector3 c = hull.vertices[edge->getTargetVertex()];
            float tetrahedron = std::fabs((a - reference).dot((b - reference).cross(c - reference))) / 6.0F;
            volume += tetrahedron;
            // A tetrahedron's centre is the mean of its four corners; weighting it by the volume
            // makes the final division give the centre of the whole.
            weighted += (reference + a + b + c) * (tetrahedron / 4.0F);
            edge = edge->getNextEdgeOfFace();
        }
    }
    outVolume = volume;
    // Without volume there is nothing to divide by, so the centre falls back to a vertex of the
    // hull.
    outCentroid = volume > 0.0F ? weighted / volume : reference;
}
} // namespace

namespace CookedStream
{
// Appends to whatever outStream already holds. The order of the words here is the layout Read
// takes apart by fixed offsets. Nothing is checked: the contents must already have finite points,
// indices in range and a multiple of three indices.
void Write(uint32_t kind, const Contents& contents, std::vector<uint8_t>& outStream)
{
    outStream.insert(outStream.end(), kMagic, kMagic + 4);
    PutWord(outStream, kind);
    PutWord(outStream, kVersion);
    PutWord(outStream, static_cast<uint32_t>(contents.points.size()));
    PutWord(outStream, static_cast<uint32_t>(contents.indices.size() / 3));
    PutWord(outStream, contents.flags);
    for (const Vector3f& point : contents.points)
    {
        for (float value : {point.x, point.y, point.z})
        {
            uint32_t word;
            // The float's bits are stored unchanged, so a point read back is exactly the one
            // written.
            std::memcpy(&word, &value, 4);
            PutWord(outStream, word);
        }
    }
    for (uint32_t index : contents.indices)
        PutWord(outStream, index);
}

// Checks the header before anything is allocated, then each point and index while copying them. On
// false outContents may be partly filled and must not be used. The size must match exactly, so
// trailing bytes are refused as well as missing ones.
bool Read(uint32_t kind, const uint8_t* bytes, size_t size, Contents& outContents)
{
    const char* what = KindName(kind);
    if (bytes == nullptr || size < kHeaderSize)
    {
        VORTA_ERROR("Physics kit: a cooked %s mesh stream of %zu bytes is shorter than its %zu-byte header.", what,
                    size, kHeaderSize);
        return false;
    }
    if (std::memcmp(bytes, kMagic, 4) != 0)
    {
        VORTA_ERROR("Physics kit: the stream is not a cooked mesh of this kit.");
        return false;
    }
    uint32_t streamKind = GetWord(bytes + 4);
    uint32_t version = GetWord(bytes + 8);
    if (streamKind != kind)
    {
        VORTA_ERROR("Physics kit: the stream holds a mesh of kind %u, not a %s mesh.", streamKind, what);
        return false;
    }
    if (version != kVersion)
    {
        VORTA_ERROR("Physics kit: cooked %s mesh stream version %u is not %u.", what, version, kVersion);
        return false;
    }
    uint64_t pointCount = GetWord(bytes + 12);
    uint64_t triangleCount = GetWord(bytes + 16);
    uint32_t flags = GetWord(bytes + 20);
    // Each point is three floats and each triangle three indices, 12 bytes either way: 8 points
    // and 12 triangles need 24 + 96 + 144 = 264 bytes. The counts are held in 64 bits, so the
    // largest 32-bit counts cannot wrap the sum, and a match proves that the resizes below ask for
    // no more than the stream really holds.
    uint64_t expected = kHeaderSize + pointCount * 12 + triangleCount * 12;
    if (expected != size)
    {
        VORTA_ERROR("Physics kit: a cooked %s mesh stream of %llu points and %llu triangles needs %llu bytes, it "
                    "holds %zu.",
                    what, static_cast<unsigned long long>(pointCount), static_cast<unsigned long long>(triangleCount),
                    static_cast<unsigned long long>(expected), size);
        return false;
    }
    // A convex stream carries points alone, since its faces are recomputed from them. The other
    // kinds are useless without triangles.
    bool needsTriangles = kind != kConvex;
    if (pointCount == 0 || (needsTriangles && triangleCount == 0) || (!needsTriangles && triangleCount != 0))
    {
        VORTA_ERROR("Physics kit: a cooked %s mesh stream holds %llu points and %llu triangles.", what,
                    static_cast<unsigned long long>(pointCount), static_cast<unsigned long long>(triangleCount));
        return false;
    }
    outContents.flags = flags;
    outContents.points.resize(pointCount);
    const uint8_t* cursor = bytes + kHeaderSize;
    for (Vector3f& point : outContents.points)
    {
        std::memcpy(&point.x, cursor, 4);
        std::memcpy(&point.y, cursor + 4, 4);
        std::memcpy(&point.z, cursor + 8, 4);
        cursor += 12;
        // Any bit pattern can arrive as a float, so finiteness is tested again here although
        // cooking tested it too.
        if (!IsFinite(point))
        {
            VORTA_ERROR("Physics kit: a cooked %s mesh stream holds a point that is not finite.", what);
            return false;
        }
    }
    outContents.indices.resize(triangleCount * 3);
    for (uint32_t& index : outContents.indices)
    {
        index = GetWord(cursor);
        cursor += 4;
        // After this check the mesh code can index the points with no test of its own.
        if (index >= pointCount)
        {
            VORTA_ERROR("Physics kit: a cooked %s mesh stream names point %u of %llu.", what, index,
                        static_cast<unsigned long long>(pointCount));
            return false;
        }
    }
    return true;
}
} // namespace CookedStream

// Writes only the vertices of the hull, so points inside it are lost and the order of the
// description is not kept. A cube's 8 corners plus its centre give 8 points, a stream of 24 + 96 =
// 120 bytes. On failure outStream is untouched.
bool BulletKit::CookConvexMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const
{
    CookedStream::Contents contents;
    if (!TakePoints(desc, "convex", contents.points))
        return false;
    std::vector<btVector3> points;
    for (const Vector3f& point : contents.points)
        points.push_back(ToBt(point));
    btConvexHullComputer hull;
    float volume = 0.0F;
    btVector3 centroid;
    if (ComputeHull(points, 0.0F, hull))
        HullVolume(hull, volume, centroid);
    // One test covers both failures: the volume is still 0 when no hull was made, and close to 0
    // when the hull is flat. Written as a negation, it also refuses a volume that is not a number.
    if (!(volume > 1e-12F))
    {
        VORTA_ERROR("Physics kit: cooking a convex mesh: its %u points span no volume.", desc.pointCount);
        return false;
    }
    contents.points.clear();
    for (int i = 0; i < hull.vertices.size(); ++i)
        contents.points.push_back(FromBt(hull.vertices[i]));
    CookedStream::Write(CookedStream::kConvex, contents, outStream);
    return true;
}

// Points and triangles keep the order of the description, so a triangle's number is the same
// before and after cooking. Duplicate points are kept, unlike in cloth.
bool BulletKit::CookTriangleMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const
{
    CookedStream::Contents contents;
    if (!TakePoints(desc, "triangle", contents.points) || !TakeTriangles(desc, "triangle", contents.indices))
        return false;
    CookedStream::Write(CookedStream::kTriangles, contents, outStream);
    return true;
}

bool BulletKit::CookClothMesh(const MeshDesc& desc, std::vector<uint8_t>& outStream) const
{
    CookedStream::Contents source;
    if (!TakePoints(desc, "cloth", source.points) || !TakeTriangles(desc, "cloth", source.indices))
        return false;
    // Points at the same place become one particle.
    CookedStream::Contents contents;
    // Keyed by exact coordinates: points that differ in the last bit stay apart, while 0 and -0
    // compare equal and merge. The ordering needs coordinates that are numbers, which TakePoints
    // has ensured.
    std::map<std::tuple<float, float, float>, uint32_t> welded;
    std::vector<uint32_t> remap(source.points.size());
    for (size_t i = 0; i < source.points.size(); ++i)
    {
        const Vector3f& p = source.points[i];
        // The value offered is the index the point would get if it is new. For a duplicate,
        // emplace changes nothing and returns the earlier entry, so both cases read the particle's
        // index the same way. Two triangles given with 6 separate points that share an edge end up
        // with 4 particles.
        auto inserted = welded.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<uint32_t>(contents.points.size()));
        if (inserted.second)
            contents.points.push_back(p);
        remap[i] = inserted.first->second;
    }
    for (uint32_t index : source.indices)
        contents.indices.push_back(remap[index]);
    CookedStream::Write(CookedStream::kCloth, contents, outStream);
    return true;
}

// The hull is computed again because the stream does not hold its faces. Until the release at the
// end the mesh is owned by a smart pointer, so each early return frees it.
ConvexMesh* BulletKit::CreateConvexMesh(const uint8_t* bytes, size_t size)
{
    CookedStream::Contents contents;
    if (!CookedStream::Read(CookedStream::kConvex, bytes, size, contents))
        return nullptr;
    auto mesh = std::make_unique<KitConvexMesh>();
    for (const Vector3f& point : contents.points)
        mesh->m_Points.push_back(ToBt(point));
    btConvexHullComputer hull;
    if (!ComputeHull(mesh->m_Points, 0.0F, hull))
    {
        VORTA_ERROR("Physics kit: a cooked convex mesh's points span no volume.");
        return nullptr;
    }
    // Volume and centre come from the full hull, not from the shrunk one made below.
    HullVolume(hull, mesh->m_Volume, mesh->m_Centroid);
    btVector3 minimum = mesh->m_Points[0];
    btVector3 maximum = mesh->m_Points[0];
    for (const btVector3& point : mesh->m_Points)
    {
        minimum.setMin(point);
        maximum.setMax(point);
    }
    btVector3 e = (maximum - minimum) * 0.5F;
    // Inertia per unit of mass of the solid box around the points, about the box's centre. With
    // half extents (1, 2, 3) it is (4 + 9, 1 + 9, 1 + 4) / 3, about (4.33, 3.33, 1.67).
    mesh->m_UnitInertia =
        btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) / 3.0F;
    // The library puts its margin back around the hull: give it the hull shrunk by that much,
    // or no margin when the hull is too thin to shrink.
    float smallest = std::min(e.x(), std::min(e.y(), e.z()));
    // At most half of the smallest half extent, so a thin hull gets a thin margin: half extents
    // (1, 0.01, 1) allow no more than 0.005. A flat one gets 0 and takes the unshrunk branch
    // below.
    mesh->m_Margin = std::min(kDefaultMargin, smallest * 0.5F);
    btConvexHullComputer shrunk;
    if (mesh->m_Margin > 0.0F && ComputeHull(mesh->m_Points, mesh->m_Margin, shrunk))
    {
        for (int i = 0; i < shrunk.vertices.size(); ++i)
            mesh->m_ShrunkPoints.push_back(shrunk.vertices[i]);
    }
    else
    {
        mesh->m_Margin = 0.0F;
        mesh->m_ShrunkPoints = mesh->m_Points;
    }
    return mesh.release();
}

TriangleMesh* BulletKit::CreateTriangleMesh(const uint8_t* bytes, size_t size)
{
    CookedStream::Contents contents;
    if (!CookedStream::Read(CookedStream::kTriangles, bytes, size, contents))
        return nullptr;
    auto mesh = std::make_unique<KitTriangleMesh>();
    for (const Vector3f& point : contents.points)
    {
        mesh->m_Points.push_back(point.x);
        mesh->m_Points.push_back(point.y);
        mesh->m_Points.push_back(point.z);
    }
    // Points and indices must be complete before the array below is made: it keeps pointers into
    // both vectors, and growing either one later could move its storage and leave the array
    // pointing at freed memory.
    mesh->m_Indices.assign(contents.indices.begin(), contents.indices.end());
    mesh->m_Array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->m_Indices.size() / 3), mesh->m_Indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(mesh->m_Points.size() / 3), mesh->m_Points.data(), 3 * static_cast<int>(sizeof(float)));
    // The shape refers to the array rather than copying it, so the array has to live as long as
    // the shape. The two flags ask for compressed boxes in the tree and for the tree to be built
    // now.
    mesh->m_Bvh = std::make_unique<btBvhTriangleMeshShape>(mesh->m_Array.get(), true, true);
    return mesh.release();
}

// Builds the edge data on the first call only. Threads that arrive together wait until it is
// complete, so after returning each of them may rely on it. The library also stores a pointer to
// the map in the shape, so the map must last as long as the shape is used.
void KitTriangleMesh::PrepareEdgeInfo()
{
    std::call_once(m_EdgeInfoOnce, [this] {
        m_EdgeInfo = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(m_Bvh.get(), m_EdgeInfo.get());
    });
}

// Takes over the particles and triangles as read; duplicate points were already merged by the
// cooking.
ClothMesh* BulletKit::CreateClothMesh(const uint8_t* bytes, size_t size)
{
    CookedStream::Contents contents;
    if (!CookedStream::Read(CookedStream::kCloth, bytes, size, contents))
        return nullptr;
    auto mesh = std::make_unique<KitClothMesh>();
    mesh->m_Points = std::move(contents.points);
    mesh->m_Indices = std::move(contents.indices);
    return mesh.release();
}

// The cast is unchecked: the mesh must come from CreateConvexMesh, be released once and no longer
// be in use. The other release methods ask the same of their own kind.
void BulletKit::ReleaseConvexMesh(ConvexMesh& mesh)
{
    delete static_cast<KitConvexMesh*>(&mesh);
}

void BulletKit::ReleaseTriangleMesh(TriangleMesh& mesh)
{
    delete static_cast<KitTriangleMesh*>(&mesh);
}

void BulletKit::ReleaseClothMesh(ClothMesh& mesh)
{
    delete static_cast<KitClothMesh*>(&mesh);
}

namespace
{
// Fills a new field or refills an existing one. The limits are checked before the first write, so
// a refused reload leaves the field as it was.
bool LoadHeightField(KitHeightField& field, const HeightFieldDesc& desc)
{
    // Two samples each way are the least that form a cell. At 32768 each way there are 32767 *
    // 32767 * 2 = 2147352578 triangles, which still fits the int that the library's callback takes
    // as a triangle number.
    if (desc.heights == nullptr || desc.rows < 2 || desc.columns < 2 || desc.rows > 0x8000 || desc.columns > 0x8000)
    {
        VORTA_ERROR("Physics kit: a height field needs 2 to 32768 rows and columns of samples.");
        return false;
    }
    field.m_Rows = desc.rows;
    field.m_Columns = desc.columns;
    field.m_Samples.resize(static_cast<size_t>(desc.rows) * desc.columns);
    // Cleared first, so that a reload without materials drops the old ones, and with them any
    // holes and split bits.
    field.m_Materials.clear();
    if (desc.materials != nullptr)
        field.m_Materials.assign(desc.materials, desc.materials + field.m_Samples.size() * 2);
    for (uint32_t row = 0; row < desc.rows; ++row)
    {
        // The description runs row by row, the stored samples column by column. With 3 rows and 4
        // columns the sample at row 1, column 2 moves from 1 * 4 + 2 = 6 to 2 * 3 + 1 = 7. The
        // materials keep the row order, two bytes to a sample.
        for (uint32_t column = 0; column < desc.columns; ++column)
            field.m_Samples[static_cast<size_t>(column) * desc.rows + row] =
                desc.heights[static_cast<size_t>(row) * desc.columns + column];
    }
    field.UpdateHeightRange();
    return true;
}
} // namespace

// Must run after each change to the samples: the bounds and both queries reject by this range, so
// a stale one would hide raised or lowered ground. Needs at least one sample.
void KitHeightField::UpdateHeightRange()
{
    const auto [lowest, highest] = std::minmax_element(m_Samples.begin(), m_Samples.end());
    m_Lowest = *lowest;
    m_Highest = *highest;
}

HeightField* BulletKit::CreateHeightField(const HeightFieldDesc& desc)
{
    auto field = std::make_unique<KitHeightField>();
    if (!LoadHeightField(*field, desc))
        return nullptr;
    return field.release();
}

// Refills the same object, so its address stays valid. The number of rows and columns may change,
// and triangle numbers taken before then no longer apply.
bool BulletKit::ReloadHeightField(HeightField& heightField, const HeightFieldDesc& desc)
{
    return LoadHeightField(static_cast<KitHeightField&>(heightField), desc);
}

// Overwrites a rectangle from arrays that hold just that rectangle, row by row. Heights are
// required even when only the materials differ. An empty rectangle inside the field succeeds and
// changes nothing.
bool BulletKit::ModifyHeightFieldSamples(HeightField& heightField, uint32_t firstRow, uint32_t firstColumn,
                                         uint32_t rowCount, uint32_t columnCount, const int16_t* heights,
                                         const uint8_t* materials)
{
    auto& field = static_cast<KitHeightField&>(heightField);
    // The sums are taken in 64 bits: in 32 bits a first row of 4294967295 plus a count of 1 would
    // wrap to 0 and pass.
    if (heights == nullptr || uint64_t(firstRow) + rowCount > field.m_Rows ||
        uint64_t(firstColumn) + columnCount > field.m_Columns)
    {
        VORTA_ERROR("Physics kit: samples %u x %u from (%u, %u) lie outside the %u x %u height field.", rowCount,
                    columnCount, firstRow, firstColumn, field.m_Rows, field.m_Columns);
        return false;
    }
    for (uint32_t i = 0; i < rowCount; ++i)
    {
        for (uint32_t j = 0; j < columnCount; ++j)
        {
            const size_t source = static_cast<size_t>(i) * columnCount + j;
            const uint32_t row = firstRow + i;
            const uint32_t column = firstColumn + j;
            field.m_Samples[static_cast<size_t>(column) * field.m_Rows + row] = heights[source];
            // Materials are written only if the field was loaded with them; otherwise there is no
            // array to write to and those given are ignored.
            if (materials != nullptr && !field.m_Materials.empty())
            {
                const size_t target = (static_cast<size_t>(row) * field.m_Columns + column) * 2;
                field.m_Materials[target] = materials[source * 2];
                field.m_Materials[target + 1] = materials[source * 2 + 1];
            }
        }
    }
    // The whole field is scanned, not just the rectangle, because an overwritten sample may have
    // been the only highest or lowest one.
    field.UpdateHeightRange();
    return true;
}

CCDSkeleton* BulletKit::CreateCCDSkeleton(const MeshDesc& desc)
{
    std::vector<Vector3f> points;
    std::vector<uint32_t> indices;
    if (!TakePoints(desc, "continuous-collision skeleton", points) ||
        !TakeTriangles(desc, "continuous-collision skeleton", indices))
        return nullptr;
    auto skeleton = std::make_unique<KitCCDSkeleton>();
    for (const Vector3f& point : points)
        skeleton->m_Points.push_back(ToBt(point));
    // The shape is the convex hull of all the points, whether or not a triangle names them. The
    // stride is that of btVector3, which is wider than three floats.
    skeleton->m_Hull = std::make_unique<btConvexHullShape>(&skeleton->m_Points[0].x(),
                                                           static_cast<int>(skeleton->m_Points.size()),
                                                           sizeof(btVector3));
    // The library would otherwise add its default margin around the hull, making it larger than
    // the points.
    skeleton->m_Hull->setMargin(0.0F);
    return skeleton.release();
}

void BulletKit::ReleaseCCDSkeleton(CCDSkeleton& skeleton)
{
    delete static_cast<KitCCDSkeleton*>(&skeleton);
}

// A cell is looked up through its first sample, and there is one cell fewer than samples in a row.
// With 5 columns triangle 11 is in cell 5, at row 5 / 4 = 1 and column 5 % 4 = 1, so sample 6 and
// byte 6 * 2 + 1 = 13. The low 7 bits are the material. Callers must first make sure the field has
// materials.
int KitHeightField::SampleMaterial(uint32_t triangle) const
{
    const uint32_t cell = triangle / 2;
    const size_t sample = static_cast<size_t>(cell / (m_Columns - 1)) * m_Columns + cell % (m_Columns - 1);
    return m_Materials[sample * 2 + triangle % 2] & 0x7F;
}

// The top bit of the sample's first byte picks the diagonal for the whole cell, so the second
// byte's top bit is not consulted. Needs a field with materials, as SampleMaterial does.
bool KitHeightField::SplitsFromFirstSample(uint32_t cell) const
{
    const size_t sample = static_cast<size_t>(cell / (m_Columns - 1)) * m_Columns + cell % (m_Columns - 1);
    return (m_Materials[sample * 2] & 0x80) != 0;
}

// The scale turns rows into x, stored heights into y and columns into z. The queries divide by x
// and z and take them to be above 0.
KitHeightFieldShape::KitHeightFieldShape(const KitHeightField& field, const btVector3& scale,
                                         int materialIndexHighBits, int holeMaterial)
    : m_Field(field), m_Scale(scale), m_MaterialIndexHighBits(materialIndexHighBits), m_HoleMaterial(holeMaterial)
{
    // A concave type the library treats only through the shape's own triangles (its custom type
    // is taken for a signed-distance field).
    m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
}

// Sample (0, 0) lies on the y axis of the shape's own frame, and the field extends from there
// towards positive x and z.
btVector3 KitHeightFieldShape::Vertex(uint32_t row, uint32_t column) const
{
    return btVector3(row * m_Scale.x(), m_Field.Height(row, column) * m_Scale.y(), column * m_Scale.z());
}

// The high part selects a block of 128 and the sample's 7 bits an entry in it: high part 2 and
// sample value 5 give 2 * 128 + 5 = 261. The result is -1 for a field without materials.
int KitHeightFieldShape::TriangleMaterial(uint32_t triangle) const
{
    if (m_Field.m_Materials.empty())
        return -1;
    return m_MaterialIndexHighBits * 128 + m_Field.SampleMaterial(triangle);
}

// The local box spans all samples between the stored lowest and highest heights, so holes do not
// make it smaller.
void KitHeightFieldShape::getAabb(const btTransform& transform, btVector3& outMinimum, btVector3& outMaximum) const
{
    const btVector3 minimum(0.0F, m_Field.m_Lowest * m_Scale.y(), 0.0F);
    const btVector3 maximum((m_Field.m_Rows - 1) * m_Scale.x(), m_Field.m_Highest * m_Scale.y(),
                            (m_Field.m_Columns - 1) * m_Scale.z());
    btTransformAabb(minimum, maximum, getMargin(), transform, outMinimum, outMaximum);
}

// Takes a box in the shape's own frame and passes on both triangles of each cell under it, except
// holes. Height is compared only with the range of the whole field, so the callback also gets
// triangles that lie above or below the box.
void KitHeightFieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& minimum,
                                              const btVector3& maximum) const
{
    if (maximum.y() < m_Field.m_Lowest * m_Scale.y() || minimum.y() > m_Field.m_Highest * m_Scale.y())
        return;
    // The cells under the box, clamped before the conversion so that any box is safe.
    auto cells = [](float low, float high, float step, uint32_t count, uint32_t& outFirst, uint32_t& outLast) {
        const float first = std::floor(low / step);
        const float last = std::floor(high / step);
        // Written as negations so that a bound that is not a number yields no cells. With a step
        // of 2 and 4 cells, a box from 3 to 20 gives first 1 and last 10, clamped to cells 1 to 3.
        if (!(last >= 0.0F) || !(first < static_cast<float>(count)))
            return false;
        outFirst = static_cast<uint32_t>(std::max(first, 0.0F));
        outLast = static_cast<uint32_t>(std::min(last, static_cast<float>(count - 1)));
        return true;
    };
    uint32_t firstRow, lastRow, firstColumn, lastColumn;
    if (!cells(minimum.x(), maximum.x(), m_Scale.x(), m_Field.m_Rows - 1, firstRow, lastRow) ||
        !cells(minimum.z(), maximum.z(), m_Scale.z(), m_Field.m_Columns - 1, firstColumn, lastColumn))
        return;
    const bool materials = !m_Field.m_Materials.empty();
    for (uint32_t row = firstRow; row <= lastRow; ++row)
    {
        for (uint32_t column = firstColumn; column <= lastColumn; ++column)
        {
            const btVector3 p00 = Vertex(row, column);
            const btVector3 p10 = Vertex(row + 1, column);
            const btVector3 p01 = Vertex(row, column + 1);
            const btVector3 p11 = Vertex(row + 1, column + 1);
            const uint32_t cell = row * (m_Field.m_Columns - 1) + column;
            // Both wind counter-clockwise seen from above.
            btVector3 halves[2][3];
            // Without materials there is no split bit to read, and each cell is split from its
            // first sample. Raycast must choose the same way, or rays would hit a different
            // surface than contacts do.
            if (!materials || m_Field.SplitsFromFirstSample(cell))
            {
                halves[0][0] = p00, halves[0][1] = p01, halves[0][2] = p11;
                halves[1][0] = p00, halves[1][1] = p11, halves[1][2] = p10;
            }
            else
            {
                halves[0][0] = p00, halves[0][1] = p01, halves[0][2] = p10;
                halves[1][0] = p10, halves[1][1] = p01, halves[1][2] = p11;
            }
            for (uint32_t half = 0; half < 2; ++half)
            {
                const uint32_t triangle = cell * 2 + half;
                if (IsHole(triangle))
                    continue;
                // The number passed on is the one TriangleMaterial and IsHole take, so the
                // receiver can look the material up from it.
                callback->processTriangle(halves[half], 0, static_cast<int>(triangle));
            }
        }
    }
}

// The hole material is compared with the full index, high part included. The test for empty
// materials comes first because TriangleMaterial answers -1 there, which would otherwise match a
// hole material of -1.
bool KitHeightFieldShape::IsHole(uint32_t triangle) const
{
    return !m_Field.m_Materials.empty() && TriangleMaterial(triangle) == m_HoleMaterial;
}

namespace
{
// How far outside a triangle, in its barycentric coordinates, a crossing still counts as on it:
// the library's triangle ray test takes the same, so that no ray slips between two triangles.
constexpr double kRayEdgeTolerance = 1e-4;

// A ray over one cell, in the cell's own coordinates: u and v run from 0 to 1 across it along the
// rows and columns, y is the height above the frame's origin. Taken about the cell's corner, so
// that a cell far from the field's corner is met as precisely as one beside it.
struct CellRay
{
    double u, v, y;
    double du, dv, dy;
};

// A triangle's plane over its cell, y = h0 + gu u + gv v.
struct CellPlane
{
    double h0, gu, gv;
};

// The plane of triangle `half` of a cell split from its first sample or not; h[i][j] is the height
// of sample (row + i, column + j). Its corners, in the library triangle's order, are given in (u, v).
CellPlane TrianglePlane(bool fromFirst, uint32_t half, const double h[2][2])
{
    // Each slope is the height difference along the triangle's edge parallel to that axis. With
    // h[0][0] = 0, h[0][1] = 1 and h[1][1] = 3 this gives y = 0 + 2u + 1v, which is 3 at (1, 1) as
    // it should be.
    if (fromFirst && half == 0) // (0, 0) (0, 1) (1, 1)
        return {h[0][0], h[1][1] - h[0][1], h[0][1] - h[0][0]};
    if (fromFirst) // (0, 0) (1, 1) (1, 0)
        return {h[0][0], h[1][0] - h[0][0], h[1][1] - h[1][0]};
    if (half == 0) // (0, 0) (0, 1) (1, 0)
        return {h[0][0], h[1][0] - h[0][0], h[0][1] - h[0][0]};
    // (1, 0) (0, 1) (1, 1)
    return {h[1][0] + h[0][1] - h[1][1], h[1][1] - h[0][1], h[1][1] - h[1][0]};
}

// The least barycentric coordinate of (u, v) in that triangle: 0 or more inside it.
double LeastWeight(bool fromFirst, uint32_t half, double u, double v)
{
    // The weights of a triangle sum to 1, so the least one tells how far inside the point is. For
    // (0.25, 0.75) the first half gives min(0.25, 0.5, 0.25) = 0.25, inside, and the second
    // min(0.75, 0.75, -0.5) = -0.5, outside.
    if (fromFirst)
        return half == 0 ? std::min({1.0 - v, v - u, u}) : std::min({1.0 - u, v, u - v});
    return half == 0 ? std::min({1.0 - u - v, v, u}) : std::min({1.0 - v, 1.0 - u, u + v - 1.0});
}

// Where the ray crosses a triangle, at 0 < t < maxDistance; false when it starts on the plane, runs
// along it, crosses it elsewhere or passes outside the triangle.
bool CrossTriangle(const CellRay& ray, bool fromFirst, uint32_t half, const CellPlane& plane, double maxDistance,
                   double& outDistance, bool& outFromAbove)
{
    // The first value is the height of the ray's origin over the plane, the second how fast that
    // height changes along the ray. An origin 2 above the plane with a change of -0.5 per unit
    // meets it at t = 4.
    const double above = ray.y - plane.h0 - plane.gu * ray.u - plane.gv * ray.v;
    const double closing = ray.dy - plane.gu * ray.du - plane.gv * ray.dv;
    if (above == 0.0 || closing == 0.0)
        return false;
    const double t = -above / closing;
    if (!(t > 0.0 && t < maxDistance) ||
        LeastWeight(fromFirst, half, ray.u + t * ray.du, ray.v + t * ray.dv) < -kRayEdgeTolerance)
        return false;
    outDistance = t;
    // A crossing ahead of the origin comes from the side the origin is on, so the sign of the
    // starting height is enough.
    outFromAbove = above > 0.0;
    return true;
}
} // namespace

// Finds the nearest crossing by walking the cells under the ray in order. Origin and direction are
// in the shape's own frame, and distances count in lengths of the direction vector. The outputs
// are valid only when the result is true, and the normal faces the side the ray came from.
bool KitHeightFieldShape::Raycast(const double origin[3], const double direction[3], double maxDistance,
                                  double& outDistance, btVector3& outNormal, uint32_t& outTriangle) const
{
    const uint32_t cellRows = m_Field.m_Rows - 1;
    const uint32_t cellColumns = m_Field.m_Columns - 1;
    const double sx = m_Scale.x();
    const double sy = m_Scale.y();
    const double sz = m_Scale.z();
    // In cells along the rows and columns.
    const double gu = origin[0] / sx;
    const double gv = origin[2] / sz;
    // Dividing origin and direction by the same scale leaves t unchanged, so distances found in
    // cell units need no conversion back.
    const double du = direction[0] / sx;
    const double dv = direction[2] / sz;

    // Where the ray is over the field and between its lowest and highest samples, the box grown
    // by the edge tolerance so that the border cells' crossings are all found.
    double enter = 0.0;
    double leave = maxDistance;
    const double slack = 2.0 * kRayEdgeTolerance;
    const double from[3] = {gu, origin[1], gv};
    const double along[3] = {du, direction[1], dv};
    // A crossing accepted slightly outside its triangle can also lie slightly above or below the
    // samples, in proportion to their range: a range of 100 gives 0.02 of slack.
    const double heightSlack = slack * (m_Field.m_Highest - m_Field.m_Lowest) * sy;
    const double low[3] = {-slack, m_Field.m_Lowest * sy - heightSlack, -slack};
    const double high[3] = {cellRows + slack, m_Field.m_Highest * sy + heightSlack, cellColumns + slack};
    if (!ClipToSlabs(from, along, low, high, enter, leave))
        return false;

    // The cells along the ray from where it enters, in order; each cell's stretch of the ray is
    // widened by the edge tolerance before its heights are compared, for crossings on its edges.
    const auto cellOf = [](double g, uint32_t count) {
        // The widened box lets the ray enter just outside the field, or exactly on its far border;
        // both are put in the nearest border cell, so -0.0002 becomes cell 0.
        return static_cast<uint32_t>(std::clamp(std::floor(g), 0.0, static_cast<double>(count - 1)));
    };
    uint32_t row = cellOf(gu + enter * du, cellRows);
    uint32_t column = cellOf(gv + enter * dv, cellColumns);
    // A direction of 0 gets a step of -1, which is never taken, because the boundary on that axis
    // is then at infinity.
    const int rowStep = du > 0.0 ? 1 : -1;
    const int columnStep = dv > 0.0 ? 1 : -1;
    // The t at which the ray reaches the side of the cell it is heading for. From 2.5 in cell 2
    // with a direction of -0.5 that is (2 - 2.5) / -0.5 = 1.
    const auto boundary = [](double g, double d, uint32_t cell) {
        return d == 0.0 ? std::numeric_limits<double>::infinity() : (cell + (d > 0.0 ? 1.0 : 0.0) - g) / d;
    };
    // How long the ray stays within the edge tolerance of a cell it has left or not yet entered.
    const double widen = kRayEdgeTolerance * std::max(du == 0.0 ? 0.0 : 1.0 / std::fabs(du),
                                                     dv == 0.0 ? 0.0 : 1.0 / std::fabs(dv));
    bool found = false;
    double cellEnter = enter;
    // A hit does not end the walk at once: near a shared edge the next cell may hold a crossing
    // that is equal or nearer. The walk goes on until the next cell's widened stretch begins
    // beyond the hit.
    while (!found || cellEnter - widen <= outDistance)
    {
        const double nextRow = boundary(gu, du, row);
        const double nextColumn = boundary(gv, dv, column);
        const double cellLeave = std::min({nextRow, nextColumn, leave});
        const double h[2][2] = {{m_Field.Height(row, column) * sy, m_Field.Height(row, column + 1) * sy},
                                {m_Field.Height(row + 1, column) * sy, m_Field.Height(row + 1, column + 1) * sy}};
        const double lowest = std::min({h[0][0], h[0][1], h[1][0], h[1][1]});
        const double highest = std::max({h[0][0], h[0][1], h[1][0], h[1][1]});
        const double reach = slack * (highest - lowest);
        const double first = std::max(enter, cellEnter - widen);
        const double last = std::min(leave, cellLeave + widen);
        // The ray's height changes linearly, so its two ends bound it over this stretch. A cell
        // whose samples lie wholly above or below is passed without testing its triangles.
        const double y0 = origin[1] + first * direction[1];
        const double y1 = origin[1] + last * direction[1];
        if (std::max(y0, y1) >= lowest - reach && std::min(y0, y1) <= highest + reach)
        {
            // Only the origin is moved to the cell's corner; the direction stays, so t still
            // counts from the true origin and can be compared between cells.
            const CellRay ray = {gu - row, gv - column, origin[1], du, dv, direction[1]};
            const uint32_t cell = row * cellColumns + column;
            const bool fromFirst = m_Field.m_Materials.empty() || m_Field.SplitsFromFirstSample(cell);
            for (uint32_t half = 0; half < 2; ++half)
            {
                const uint32_t triangle = cell * 2 + half;
                if (IsHole(triangle))
                    continue;
                const CellPlane plane = TrianglePlane(fromFirst, half, h);
                double t = 0.0;
                bool fromAbove = false;
                // The nearest crossing wins, and of equal ones the lowest triangle number. A ray
                // through a shared edge thus reports the same triangle whichever way the cells are
                // walked.
                if (!CrossTriangle(ray, fromFirst, half, plane, maxDistance, t, fromAbove) ||
                    (found && (t > outDistance || (t == outDistance && triangle > outTriangle))))
                    continue;
                found = true;
                outDistance = t;
                outTriangle = triangle;
                // The plane's upward normal is (-dy/dx, 1, -dy/dz).
                const btVector3 up(static_cast<btScalar>(-plane.gu / sx), 1.0F, static_cast<btScalar>(-plane.gv / sz));
                outNormal = fromAbove ? up.normalized() : -up.normalized();
            }
        }
        // On to the cell the ray enters next.
        if (cellLeave >= leave)
            break;
        // When the ray passes exactly through a corner the row is stepped first. The cell in
        // between gets a stretch of no length, which the widening still lets it test, and the
        // column follows in the next round.
        if (nextRow <= nextColumn)
        {
            // Tested before the step because row is unsigned: stepping back from 0 would wrap to a
            // huge index. The column below is guarded the same way.
            if ((rowStep < 0 && row == 0) || (rowStep > 0 && row + 1 == cellRows))
                break;
            row += rowStep;
        }
        else
        {
            if ((columnStep < 0 && column == 0) || (columnStep > 0 && column + 1 == cellColumns))
                break;
            column += columnStep;
        }
        // The next stretch starts where this one ended, so the walk covers the ray without gaps.
        cellEnter = cellLeave;
    }
    return found;
}

// The field must come from CreateHeightField, and no shape may still be using it.
void BulletKit::ReleaseHeightField(HeightField& heightField)
{
    delete static_cast<KitHeightField*>(&heightField);
}
} // namespace Bullet
} // namespace PhysicsKit
