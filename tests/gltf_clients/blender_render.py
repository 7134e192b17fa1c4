# Imports a binary glTF file into Blender and renders it from the file's own
# camera, as a user opening it would see it.
#
#   blender -b --factory-startup --python-exit-code 3 --python blender_render.py -- \
#       IN.glb OUT.(tga|png) WIDTH HEIGHT [mask|picture]
#
# mask: transparent film, so the alpha channel is the object's outline (an
# uncompressed TGA for the tests to read). picture: a black world, so only the
# file's own lights and emission show, as in a POV-Ray picture of the scene.
# Prints one line "imported: ..." saying what the importer made.

import json
import struct
import sys

# Debian's numpy 1.24 dropped the alias the importer still uses.
import numpy

numpy.bool = bool

import bpy  # noqa: E402


def file_cameras(path):
    """The perspective cameras of the file's JSON chunk, by name."""
    with open(path, "rb") as f:
        data = f.read()
    magic, _version, _length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67:
        raise SystemExit("not a binary glTF file: " + path)
    chunk_length, chunk_type = struct.unpack_from("<II", data, 12)
    if chunk_type != 0x4E4F534A:
        raise SystemExit("the first chunk is not JSON: " + path)
    document = json.loads(data[20:20 + chunk_length].decode("utf-8"))
    return document, document.get("cameras", [])


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    source, target, width, height = args[0], args[1], int(args[2]), int(args[3])
    mode = args[4] if len(args) > 4 else "mask"

    bpy.ops.wm.read_factory_settings(use_empty=True)
    document, cameras = file_cameras(source)
    # Intensities as the file gives them: the default divides them by 683.
    bpy.ops.import_scene.gltf(filepath=source, convert_lighting_mode="COMPAT")

    scene = bpy.context.scene
    camera_objects = [o for o in scene.objects if o.type == "CAMERA"]
    if len(camera_objects) != 1 or len(cameras) != 1 or "perspective" not in cameras[0]:
        raise SystemExit("expected one perspective camera, found %d in Blender, %d in the file"
                         % (len(camera_objects), len(cameras)))
    camera = camera_objects[0]
    # The importer neither makes it the scene camera nor keeps the file's
    # vertical angle whatever the picture's shape.
    scene.camera = camera
    camera.data.sensor_fit = "VERTICAL"
    camera.data.angle_y = cameras[0]["perspective"]["yfov"]

    render = scene.render
    render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 16 if mode == "mask" else 64
    scene.cycles.use_denoising = False
    # A narrow filter samples the pixel centres, as POV-Ray does without
    # anti-aliasing; the default one widens every edge by a pixel.
    scene.cycles.filter_width = 0.01 if mode == "mask" else 1.0
    render.resolution_x = width
    render.resolution_y = height
    render.resolution_percentage = 100
    scene.view_settings.view_transform = "Standard"

    world = bpy.data.worlds.new("black")
    world.color = (0.0, 0.0, 0.0)
    world.use_nodes = False
    scene.world = world

    image = render.image_settings
    if mode == "mask":
        render.film_transparent = True
        image.file_format = "TARGA_RAW"
        image.color_mode = "RGBA"
    else:
        render.film_transparent = False
        image.file_format = "PNG"
        image.color_mode = "RGB"
        image.compression = 100
        render.dither_intensity = 0.0  # dither noise would triple the file
        # No date, time or file names in the picture's metadata: the same
        # file makes the same bytes.
        for name in dir(render):
            if name.startswith("use_stamp"):
                setattr(render, name, False)
    render.filepath = target
    render.use_file_extension = False

    meshes = [o for o in scene.objects if o.type == "MESH"]
    lights = [o for o in scene.objects if o.type == "LIGHT"]
    vertices = sum(len(o.data.vertices) for o in meshes)
    print("imported: %d mesh objects, %d vertices, %d lights, camera %s, yfov %.6f, %d materials in the file"
          % (len(meshes), vertices, len(lights), camera.name, camera.data.angle_y,
             len(document.get("materials", []))))
    bpy.ops.render.render(write_still=True)


main()
