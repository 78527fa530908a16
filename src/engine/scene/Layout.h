#pragma once

namespace Engine {

class Node;

// The layout pass over a tree: layout groups place their children and size fitters size their nodes.
class Layout {
public:
    static void Run(Node& root);

private:
    static void Calculate(Node& node, int axis);
    static void Arrange(Node& node, int axis);
};

} // namespace Engine
