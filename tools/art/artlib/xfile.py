"""DirectX .x meshes in text form, written and read back.

The writer produces the standard templates the game's loader reads:

    xof 0303txt 0032
    Frame Root {
      FrameTransformMatrix { identity }
      Mesh name {
        <n>; x;y;z;, ...;           positions
        <m>; 3;a,b,c;, ...;         triangles, clockwise seen from outside
        MeshNormals { ... }          one normal per vertex, same faces
        MeshTextureCoords { ... }    one (u, v) per vertex
        MeshMaterialList { <k>; <m>; material of each face; Material { ... } }
      }
    }

Each Material holds the diffuse colour with alpha, the specular power, the
specular and emissive colours and, when textured, a TextureFilename.
"""

import re

import numpy as np

from .mesh import Mesh


class Material:
    def __init__(self, diffuse=(1, 1, 1, 1), power=20.0, specular=(0.3, 0.3, 0.3), emissive=(0, 0, 0),
                 texture=None):
        self.diffuse = diffuse
        self.power = power
        self.specular = specular
        self.emissive = emissive
        self.texture = texture


def _f(v):
    s = '%.4f' % v
    s = s.rstrip('0').rstrip('.') if '.' in s else s
    return '0.0' if s in ('-0', '0', '') else s


def write(path, mesh, materials, name='Piece'):
    if not materials:
        raise ValueError('a mesh needs at least one material')
    if mesh.face_count and mesh.materials.max() >= len(materials):
        raise ValueError('a face names a missing material')
    lines = ['xof 0303txt 0032', '',
             'Frame Root {', '  FrameTransformMatrix {',
             '    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;', '  }', '',
             '  Mesh %s {' % name]
    nv, nf = mesh.vertex_count, mesh.face_count

    def vec_block(rows, fmt_count):
        out = ['    %d;' % len(rows)]
        for i, r in enumerate(rows):
            end = ';;' if i == len(rows) - 1 else ';,'
            out.append('    ' + ';'.join(_f(x) for x in r) + end)
        return out

    def face_block(faces):
        out = ['    %d;' % len(faces)]
        for i, f in enumerate(faces):
            end = ';;' if i == len(faces) - 1 else ';,'
            out.append('    3;%d,%d,%d%s' % (f[0], f[1], f[2], end))
        return out

    lines += vec_block(mesh.positions, nv)
    lines += face_block(mesh.faces)
    lines += ['', '    MeshNormals {']
    lines += ['  ' + l for l in vec_block(mesh.normals, nv)]
    lines += ['  ' + l for l in face_block(mesh.faces)]
    lines += ['    }', '', '    MeshTextureCoords {']
    lines += ['  ' + l for l in vec_block(mesh.uvs, nv)]
    lines += ['    }', '', '    MeshMaterialList {', '      %d;' % len(materials), '      %d;' % nf]
    mats = mesh.materials if nf else []
    for i, m in enumerate(mats):
        lines.append('      %d%s' % (m, ';;' if i == nf - 1 else ','))
    for m in materials:
        lines += ['', '      Material {',
                  '        %s;;' % ';'.join(_f(x) for x in m.diffuse),
                  '        %s;' % _f(m.power),
                  '        %s;;' % ';'.join(_f(x) for x in m.specular),
                  '        %s;;' % ';'.join(_f(x) for x in m.emissive)]
        if m.texture:
            lines += ['', '        TextureFilename {', '          "%s";' % m.texture, '        }']
        lines.append('      }')
    lines += ['    }', '  }', '}', '']
    with open(path, 'w', newline='\n') as f:
        f.write('\n'.join(lines))


_NUM = re.compile(r'-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?')


def read(path):
    """Reads back what write() makes: (Mesh, [Material])."""
    text = open(path).read()

    def block_after(keyword, start):
        i = text.index(keyword, start)
        j = text.index('{', i)
        depth, k = 0, j
        while True:
            if text[k] == '{':
                depth += 1
            elif text[k] == '}':
                depth -= 1
                if depth == 0:
                    return text[j + 1:k], k
            k += 1

    body, _ = block_after('Mesh ', 0)
    nums = iter(_NUM.findall(body.split('MeshNormals')[0]))
    nv = int(next(nums))
    pos = [[float(next(nums)) for _ in range(3)] for _ in range(nv)]
    nf = int(next(nums))
    faces = []
    for _ in range(nf):
        int(next(nums))
        faces.append([int(next(nums)) for _ in range(3)])
    normals_body, _ = block_after('MeshNormals', 0)
    nums = iter(_NUM.findall(normals_body))
    nn = int(next(nums))
    normals = [[float(next(nums)) for _ in range(3)] for _ in range(nn)]
    uv_body, _ = block_after('MeshTextureCoords', 0)
    nums = iter(_NUM.findall(uv_body))
    nt = int(next(nums))
    uvs = [[float(next(nums)) for _ in range(2)] for _ in range(nt)]
    ml_body, _ = block_after('MeshMaterialList', 0)
    head = ml_body.split('Material')[0]
    nums = iter(_NUM.findall(head))
    nm = int(next(nums))
    nfm = int(next(nums))
    face_mats = [int(next(nums)) for _ in range(nfm)]
    materials = []
    for m in re.finditer(r'Material\s*\{(.*?)\n      \}', ml_body, re.S):
        mb = m.group(1)
        tex = re.search(r'TextureFilename\s*\{\s*"([^"]*)"', mb)
        values = [float(x) for x in _NUM.findall(mb.split('TextureFilename')[0])]
        materials.append(Material(tuple(values[0:4]), values[4], tuple(values[5:8]), tuple(values[8:11]),
                                  tex.group(1) if tex else None))
    if len(materials) != nm:
        raise ValueError('%s: %d materials listed, %d read' % (path, nm, len(materials)))
    return Mesh(pos, normals, uvs, faces, face_mats), materials
