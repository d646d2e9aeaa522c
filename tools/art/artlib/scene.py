"""Blender scenes for the renders: Cycles on the CPU (three threads, no
denoiser), the pieces loaded from the game's own .x files with their
textures, a studio of soft lights, a shadow catcher under the pieces."""

import math
import os

import bpy
import numpy as np
from mathutils import Vector

from . import bl, xfile

THREADS = 3

# how each set's finish looks under the studio lights
FINISH = {
    'Classic': {'roughness': 0.36, 'specular': 0.45, 'clearcoat': 0.15},
    'Modern': {'roughness': 0.22, 'specular': 0.5, 'clearcoat': 0.6},
}


# The studio's sampling; a caller may change any of these by name (the
# chapter map samples its wide scenes more loosely).
CYCLES = {
    'adaptive_threshold': 0.01,
    'sample_clamp_indirect': 3.0,
    'diffuse_bounces': 3,
    'glossy_bounces': 3,
    'transmission_bounces': 2,
    'transparent_max_bounces': 4,
    'filter_width': 1.3,
    'seed': 7,
}


def given_threads():
    """The threads Blender was started with (-t N), or THREADS without -t."""
    r = bpy.context.scene.render
    return r.threads if r.threads_mode == 'FIXED' else THREADS


def setup_cycles(width, height, samples, transparent=True, threads=None, **settings):
    unknown = set(settings) - set(CYCLES)
    if unknown:
        raise ValueError('unknown Cycles settings: ' + ', '.join(sorted(unknown)))
    chosen = dict(CYCLES, **settings)
    scene = bpy.context.scene
    scene.render.engine = 'CYCLES'
    scene.cycles.device = 'CPU'
    scene.cycles.samples = samples
    scene.cycles.use_adaptive_sampling = True
    scene.cycles.use_denoising = False  # Debian's Blender has no OpenImageDenoise
    # Speckle on dark surfaces comes from rare bright indirect paths: clamp
    # them (sample_clamp_indirect) and blur sharp glossy bounces (both cost
    # nothing per sample).
    scene.cycles.blur_glossy = 1.0
    scene.cycles.max_bounces = 6
    for name, value in chosen.items():
        setattr(scene.cycles, name, value)
    threads = threads or given_threads()
    scene.render.threads_mode = 'FIXED'
    scene.render.threads = threads
    scene.render.resolution_x = max(1, int(round(width)))
    scene.render.resolution_y = max(1, int(round(height)))
    scene.render.resolution_percentage = 100
    scene.render.film_transparent = transparent
    scene.render.image_settings.file_format = 'PNG'
    scene.render.image_settings.color_mode = 'RGBA'
    scene.render.image_settings.color_depth = '8'
    scene.view_settings.view_transform = 'Filmic'
    scene.view_settings.look = 'Medium High Contrast'
    scene.view_settings.exposure = 0.0
    return scene


def world(colour=(0.55, 0.55, 0.58), strength=0.35):
    w = bpy.data.worlds.new('World')
    w.use_nodes = True
    bg = w.node_tree.nodes['Background']
    bg.inputs['Color'].default_value = (*colour, 1.0)
    bg.inputs['Strength'].default_value = strength
    bpy.context.scene.world = w
    return w


def area_light(name, location, target, power, size, colour=(1, 1, 1), shadow=True):
    data = bpy.data.lights.new(name, 'AREA')
    data.energy = power
    data.size = size
    data.color = colour
    data.cycles.cast_shadow = shadow
    obj = bpy.data.objects.new(name, data)
    obj.location = location
    direction = Vector(target) - Vector(location)
    obj.rotation_euler = direction.to_track_quat('-Z', 'Y').to_euler()
    bpy.context.scene.collection.objects.link(obj)
    return obj


def studio(scale=1.0, rim_glints=True):
    """Key light high at the front left, a fill at the right, a rim behind:
    shadows fall to the back right, as the skin's bevels are lit. Without
    `rim_glints` the rim light lights but is not mirrored: on a board seen
    in perspective the flat top of a piece at the back right mirrors it
    straight into the camera, a white patch."""
    s = scale
    area_light('Key', (-110 * s, -150 * s, 380 * s), (0, 0, 30 * s), 1.7e6 * s * s, 120 * s, (1.0, 0.97, 0.92))
    area_light('Fill', (220 * s, -150 * s, 90 * s), (0, 0, 35 * s), 6.0e5 * s * s, 200 * s, (0.9, 0.95, 1.0),
               shadow=False)
    rim = area_light('Rim', (60 * s, 230 * s, 160 * s), (0, 0, 45 * s), 1.0e6 * s * s, 80 * s, (1.0, 0.98, 0.95),
                     shadow=False)
    rim.visible_glossy = rim_glints


def shadow_catcher(size=2000, z=0.0):
    me = bpy.data.meshes.new('Floor')
    h = size / 2
    me.from_pydata([(-h, -h, z), (h, -h, z), (h, h, z), (-h, h, z)], [], [(0, 1, 2, 3)])
    obj = bpy.data.objects.new('Floor', me)
    obj.is_shadow_catcher = True
    bpy.context.scene.collection.objects.link(obj)
    return obj


def image_texture_material(name, path, roughness, specular, clearcoat=0.0):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes['Principled BSDF']
    tex = nodes.new('ShaderNodeTexImage')
    tex.image = bpy.data.images.load(path, check_existing=True)
    tex.interpolation = 'Cubic'
    mat.node_tree.links.new(tex.outputs['Color'], bsdf.inputs['Base Color'])
    bsdf.inputs['Roughness'].default_value = roughness
    bsdf.inputs['Specular'].default_value = specular
    bsdf.inputs['Clearcoat'].default_value = clearcoat
    bsdf.inputs['Clearcoat Roughness'].default_value = 0.15
    return mat


def piece_material(res, style, colour):
    folder = os.path.join(res, 'ChessSets', '3d', style, colour)
    f = FINISH[style]
    return image_texture_material('%s%s' % (style, colour), os.path.join(folder, style.lower() + '.png'),
                                  f['roughness'], f['specular'], f['clearcoat'])


# turned a quarter round as the 3D board turns them, so the knight shows its
# profile (looking left) and the bishop its cut
TURN = {'Knight': -72.0, 'Bishop': -62.0}


def load_piece(res, style, kind, colour, lod='Hi', location=(0, 0, 0), name=None, material=None):
    path = os.path.join(res, 'ChessSets', '3d', style, '%s_%s.x' % (kind.lower(), lod.lower()))
    mesh, _ = xfile.read(path)
    obj = bl.make_object(name or '%s%s%s' % (style, kind, colour), mesh)
    obj.data.materials.append(material or piece_material(res, style, colour))
    obj.location = location
    obj.rotation_euler = (0, 0, math.radians(TURN.get(kind, 0.0)))
    return obj


def camera(name, location, target, ortho_scale=None, lens=None, sensor=36.0):
    data = bpy.data.cameras.new(name)
    data.sensor_fit = 'HORIZONTAL'
    if ortho_scale:
        data.type = 'ORTHO'
        data.ortho_scale = ortho_scale
    else:
        data.lens = lens or 50.0
        data.sensor_width = sensor
    data.clip_start = 1.0
    data.clip_end = 20000.0
    obj = bpy.data.objects.new(name, data)
    obj.location = location
    direction = Vector(target) - Vector(location)
    obj.rotation_euler = direction.to_track_quat('-Z', 'Y').to_euler()
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.scene.camera = obj
    return obj


def project(cam, point):
    """Pixel (x, y from the top left) of a world point in the render."""
    from bpy_extras.object_utils import world_to_camera_view
    scene = bpy.context.scene
    bpy.context.view_layer.update()
    co = world_to_camera_view(scene, cam, Vector(point))
    return co.x * scene.render.resolution_x, (1.0 - co.y) * scene.render.resolution_y


def render_to(path):
    bpy.context.scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def load_rgba(path):
    from PIL import Image
    return np.asarray(Image.open(path).convert('RGBA'), np.float64) / 255.0
