# The test body blender-3.4-bone-frames-body.dae and its motion .bvh, made by
# Blender 3.4: blender -b --factory-startup --python THIS -- OUT_PREFIX
# (a small skinned body in its own bone frames, a two-key action on it,
# written by the COLLADA and BVH exporters; the box centres it prints are
# the figures of the motion test).
import bpy, sys, math
out = sys.argv[sys.argv.index("--") + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)
arm_data = bpy.data.armatures.new("Body")
arm = bpy.data.objects.new("Body", arm_data)
bpy.context.scene.collection.objects.link(arm)
bpy.context.view_layer.objects.active = arm
bpy.ops.object.mode_set(mode='EDIT')
bones = {}
def bone(name, head, tail, parent=None, connect=False):
    b = arm_data.edit_bones.new(name)
    b.head, b.tail = head, tail
    if parent:
        b.parent = bones[parent]
        b.use_connect = connect
    bones[name] = b
bone("Hips", (0, 0, 1.0), (0, 0, 1.1))
bone("Spine", (0, 0, 1.1), (0, 0, 1.4), "Hips", True)
bone("Head", (0, 0, 1.4), (0, 0, 1.7), "Spine", True)
for s, side in ((1, "Left"), (-1, "Right")):
    bone(side + "Arm", (s * 0.2, 0, 1.4), (s * 0.5, 0, 1.4), "Spine")
    bone(side + "ForeArm", (s * 0.5, 0, 1.4), (s * 0.8, 0, 1.4), side + "Arm", True)
    bone(side + "UpLeg", (s * 0.1, 0, 1.0), (s * 0.1, 0.02, 0.55), "Hips")
    bone(side + "Leg", (s * 0.1, 0.02, 0.55), (s * 0.1, 0, 0.1), side + "UpLeg", True)
ends = {n: (tuple(b.head), tuple(b.tail)) for n, b in bones.items()}
bpy.ops.object.mode_set(mode='OBJECT')
# One thin box per bone, its points held by that bone alone.
verts, faces, groups = [], [], []
for n, (h, t) in ends.items():
    base = len(verts)
    for p in (h, t):
        for dx, dy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            verts.append((p[0] + 0.03 * dx, p[1] + 0.03 * dy, p[2] + (0.03 * dx if abs(h[2] - t[2]) < 1e-6 else 0)))
    for a, b, c, d in ((0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)):
        faces.append((base + a, base + b, base + c, base + d))
    groups.append((n, range(base, base + 8)))
mesh = bpy.data.meshes.new("Skin")
mesh.from_pydata(verts, [], faces)
skin = bpy.data.objects.new("Skin", mesh)
bpy.context.scene.collection.objects.link(skin)
for n, ids in groups:
    skin.vertex_groups.new(name=n).add(list(ids), 1.0, 'REPLACE')
skin.parent = arm
skin.modifiers.new("Armature", 'ARMATURE').object = arm
# The action: rest at frame 1; at frame 5 the left thigh forward and the
# left arm swung, each about its own bone's axes, and the hips moved.
arm.animation_data_create()
scene = bpy.context.scene
scene.frame_start, scene.frame_end = 1, 5
for f, turns in ((1, {}), (5, {"LeftUpLeg": (0, 0, 30), "LeftArm": (0, 0, -60), "Spine": (15, 0, 0)})):
    scene.frame_set(f)
    for pb in arm.pose.bones:
        pb.rotation_mode = 'XYZ'
        pb.rotation_euler = [math.radians(a) for a in turns.get(pb.name, (0, 0, 0))]
        # The hips travel 0.1 m along X by the last frame.
        pb.location = (0.1 if f == 5 and pb.name == "Hips" else 0, 0, 0)
        pb.keyframe_insert("rotation_euler", frame=f)
        pb.keyframe_insert("location", frame=f)
scene.frame_set(1)
bpy.ops.object.select_all(action='SELECT')
bpy.context.view_layer.objects.active = arm
bpy.ops.wm.collada_export(filepath=out + ".dae", selected=False)
bpy.ops.export_anim.bvh(filepath=out + ".bvh", frame_start=1, frame_end=5)
print("MADE", len(verts))
# The box centres as Blender poses them, at the first and the last frame.
for f in (1, 5):
    scene.frame_set(f)
    dg = bpy.context.evaluated_depsgraph_get()
    ev = skin.evaluated_get(dg)
    m = ev.to_mesh()
    for n, ids in groups:
        c = [sum((skin.matrix_world @ m.vertices[i].co)[k] for i in ids) / 8 for k in range(3)]
        print("CENTRE", f, n, "%.4f %.4f %.4f" % tuple(c))
    ev.to_mesh_clear()
