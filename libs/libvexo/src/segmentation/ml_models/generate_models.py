#!/usr/bin/python3
"""Writes the segmentation networks the build embeds, the test networks and the benchmark network.

The two product networks are colour-key stand-ins with the layout the client expects: a pixel
belongs to the person when its colour lies near KEY_BGR. The MediaPipe layout gives two raw scores
per pixel, 0 and A * (TAU^2 - d^2) with d the distance to the key colour; the selfie layout gives
the sigmoid of that score.

usage: generate_models.py PRODUCT_DIR TEST_DIR
"""
import sys
import os

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

KEY_BGR = [0.2, 0.8, 0.3]
TAU = 0.25
A = 320.0


def tensor(name, dims, elem=TensorProto.FLOAT):
    return helper.make_tensor_value_info(name, elem, dims)


def const(name, values):
    array = np.asarray(values, dtype=np.float32)
    return numpy_helper.from_array(array, name)


def key_score_nodes(inp, out):
    """Nodes computing A * (TAU^2 - |x - key|^2) as [1, H, W, 1] from a [1, H, W, 3] input."""
    nodes = [
        helper.make_node("Sub", [inp, "key"], ["diff"]),
        helper.make_node("Mul", ["diff", "diff"], ["sq"]),
        helper.make_node("ReduceSum", ["sq"], ["d2"], axes=[3], keepdims=1),
        helper.make_node("Sub", ["tau2", "d2"], ["margin"]),
        helper.make_node("Mul", ["margin", "gain"], [out]),
    ]
    inits = [const("key", KEY_BGR), const("tau2", TAU * TAU), const("gain", A)]
    return nodes, inits


def save(model, path, ir_version, producer_version):
    model.ir_version = ir_version
    model.producer_name = "tf2onnx"
    model.producer_version = producer_version
    onnx.checker.check_model(model)
    with open(path, "wb") as f:
        f.write(model.SerializeToString())


def mediapipe_graph(name="mediapipe", inputs=None, outputs=None, extra_nodes=(), extra_inits=()):
    nodes, inits = key_score_nodes("input_1:0", "person")
    nodes += [
        helper.make_node("Sub", ["d2", "d2"], ["background"]),
        helper.make_node("Concat", ["background", "person"], ["segment:0"], axis=3),
    ]
    nodes += list(extra_nodes)
    inits += list(extra_inits)
    return helper.make_graph(
        nodes,
        name,
        inputs or [tensor("input_1:0", [1, 144, 256, 3])],
        outputs or [tensor("segment:0", [1, 144, 256, 2])],
        inits,
    )


def opset(version):
    return [helper.make_opsetid("", version)]


def write_product(folder):
    save(helper.make_model(mediapipe_graph(), opset_imports=opset(12)),
         os.path.join(folder, "mediapipe.onnx"), 7, "1.7.2")

    nodes, inits = key_score_nodes("input_1:0", "score")
    nodes.append(helper.make_node("Sigmoid", ["score"], ["activation_10"]))
    graph = helper.make_graph(nodes, "selfie_segmentation", [tensor("input_1:0", [1, 256, 256, 3])],
                              [tensor("activation_10", [1, 256, 256, 1])], inits)
    save(helper.make_model(graph, opset_imports=opset(11)),
         os.path.join(folder, "selfie_segmentation.onnx"), 6, "1.8.4")


def write_tests(folder):
    def out(name, graph):
        save(helper.make_model(graph, opset_imports=opset(12)), os.path.join(folder, name), 7, "1.7.2")

    out("two_outputs.onnx", mediapipe_graph(
        outputs=[tensor("segment:0", [1, 144, 256, 2]), tensor("person", [1, 144, 256, 1])]))

    nodes = [helper.make_node("Identity", ["input_1:0"], ["segment:0"])]
    out("four_channels.onnx", helper.make_graph(nodes, "four", [tensor("input_1:0", [1, 144, 256, 4])],
                                                [tensor("segment:0", [1, 144, 256, 4])]))

    out("dynamic_dimension.onnx", mediapipe_graph(
        inputs=[tensor("input_1:0", ["batch", 144, 256, 3])],
        outputs=[tensor("segment:0", ["batch", 144, 256, 2])]))

    nodes = [helper.make_node("Identity", ["input_1:0"], ["segment:0"])]
    out("short_shape.onnx", helper.make_graph(nodes, "short", [tensor("input_1:0", [1, 144, 256])],
                                              [tensor("segment:0", [1, 144, 256])]))

    # Declares two channels but computes one, through repeats only known at run time (so the
    # runtime keeps the declared shape): a pre-bound output of the declared shape fails Run.
    nodes, inits = key_score_nodes("input_1:0", "person")
    nodes += [
        helper.make_node("ReduceMax", ["input_1:0"], ["peak"], keepdims=0),
        helper.make_node("Mul", ["peak", "zero"], ["nothing"]),
        helper.make_node("Add", ["nothing", "one"], ["onef"]),
        helper.make_node("Cast", ["onef"], ["onei"], to=TensorProto.INT64),
        helper.make_node("Reshape", ["onei", "shape1"], ["last"]),
        helper.make_node("Concat", ["ones3", "last"], ["repeats"], axis=0),
        helper.make_node("Tile", ["person", "repeats"], ["segment:0"]),
    ]
    inits += [const("zero", 0.0), const("one", 1.0), numpy_helper.from_array(np.array([1], dtype=np.int64), "shape1"),
              numpy_helper.from_array(np.array([1, 1, 1], dtype=np.int64), "ones3")]
    out("wrong_output_shape.onnx", helper.make_graph(
        nodes, "wrong", [tensor("input_1:0", [1, 144, 256, 3])], [tensor("segment:0", [1, 144, 256, 2])], inits))

    out("unused_initializer.onnx", mediapipe_graph(extra_inits=[const("unused_weights", [1.0, 2.0, 3.0])]))


def write_bench(folder):
    """Model 1's input and output around seeded 3x3 convolutions."""
    rng = np.random.default_rng(20240601)
    channels = [3, 24, 24, 24, 2]
    nodes = [helper.make_node("Transpose", ["input_1:0"], ["x0"], perm=[0, 3, 1, 2])]
    inits = []
    for i in range(len(channels) - 1):
        w = rng.standard_normal((channels[i + 1], channels[i], 3, 3)).astype(np.float32) * 0.2
        b = rng.standard_normal(channels[i + 1]).astype(np.float32) * 0.1
        inits += [numpy_helper.from_array(w, f"w{i}"), numpy_helper.from_array(b, f"b{i}")]
        conv_out = f"c{i}"
        nodes.append(helper.make_node("Conv", [f"x{i}", f"w{i}", f"b{i}"], [conv_out], pads=[1, 1, 1, 1]))
        if i < len(channels) - 2:
            nodes.append(helper.make_node("Relu", [conv_out], [f"x{i + 1}"]))
        else:
            nodes.append(helper.make_node("Identity", [conv_out], [f"x{i + 1}"]))
    nodes.append(helper.make_node("Transpose", [f"x{len(channels) - 1}"], ["segment:0"], perm=[0, 2, 3, 1]))
    graph = helper.make_graph(nodes, "bench", [tensor("input_1:0", [1, 144, 256, 3])],
                              [tensor("segment:0", [1, 144, 256, 2])], inits)
    save(helper.make_model(graph, opset_imports=opset(12)), os.path.join(folder, "bench_convolutions.onnx"),
         7, "1.7.2")


def main():
    product, tests = sys.argv[1], sys.argv[2]
    os.makedirs(product, exist_ok=True)
    os.makedirs(tests, exist_ok=True)
    write_product(product)
    write_tests(tests)
    write_bench(tests)


if __name__ == "__main__":
    main()
