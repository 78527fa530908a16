/*
 * Records draw calls as an ordered list of commands, with rectangles and vertices in two shared
 * pools that commands refer to by offset and count. Begin makes the recorded frame the one to
 * compare with and empties the other for new calls. ChangedSinceLast is meant for after the
 * frame's calls, as it compares whatever has been recorded so far, and Replay sends the same
 * commands on to another renderer in order.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <utility>

#include "engine/render/Texture.h"

namespace Engine {

bool DrawList::Command::operator==(const Command& other) const {
    // The offset into the pools is left out because it follows from the counts of the commands
    // before it: when all of those match, the offsets match too. The texture pointer is left out
    // in favour of the id and version.
    return kind == other.kind && flip == other.flip && textureId == other.textureId &&
           textureVersion == other.textureVersion && source == other.source && screen == other.screen &&
           color == other.color && count == other.count;
}

void DrawList::Begin() {
    // Swapping lets both frames keep their vectors' storage, so recording needs few new
    // allocations once frames reach a steady size.
    std::swap(current, last);
    lastValid = true;
    current.Clear();
}

bool DrawList::ChangedSinceLast() const {
    // Equal sizes are also what lets the vertex loop below index both frames with one counter.
    if (!lastValid || current.commands.size() != last.commands.size() || current.rects.size() != last.rects.size() ||
        current.vertices.size() != last.vertices.size()) {
        return true;
    }
    if (current.commands != last.commands || current.rects != last.rects) {
        return true;
    }
    for (std::size_t i = 0; i < current.vertices.size(); ++i) {
        const Vertex& a = current.vertices[i];
        const Vertex& b = last.vertices[i];
        if (a.position != b.position || a.color != b.color) {
            return true;
        }
    }
    return false;
}

void DrawList::Replay(Renderer& target) const {
    bool clipped = false;
    for (const Command& command : current.commands) {
        switch (command.kind) {
        case Kind::Clear:
            target.Clear(command.color);
            break;
        case Kind::Rect:
            target.FillRect(command.screen, command.color);
            break;
        case Kind::Rects:
            target.FillRects(std::span<const IntRect>(current.rects).subspan(command.first, command.count),
                             command.color);
            break;
        case Kind::Texture:
            target.DrawTexture(*command.texture, command.source, command.screen, command.color, command.flip);
            break;
        case Kind::Triangles:
            target.DrawTriangles(std::span<const Vertex>(current.vertices).subspan(command.first, command.count));
            break;
        case Kind::Clip:
        case Kind::NoClip:
            // Each clip command is the whole clip in force, so one level on the target is enough.
            if (clipped) {
                target.PopClip();
                clipped = false;
            }
            if (command.kind == Kind::Clip) {
                target.PushClip(command.screen);
                clipped = true;
            }
            break;
        }
    }
    // A list that ends while clipped would otherwise leave its clip on the target's stack.
    if (clipped) {
        target.PopClip();
    }
}

void DrawList::Clear(Color color) {
    Command command;
    command.kind = Kind::Clear;
    command.color = color;
    current.commands.push_back(command);
}

void DrawList::FillRect(IntRect screen, Color color) {
    // Dropping invisible calls here also keeps them out of the comparison, so moving a fully
    // transparent rectangle does not count as a change.
    if (screen.Empty() || color.a <= 0) {
        return;
    }
    Command command;
    command.kind = Kind::Rect;
    command.screen = screen;
    command.color = color;
    current.commands.push_back(command);
}

void DrawList::FillRects(std::span<const IntRect> screen, Color color) {
    if (screen.empty() || color.a <= 0) {
        return;
    }
    Command command;
    command.kind = Kind::Rects;
    command.color = color;
    // Taken before the insert, so it points at the first new rectangle: with 5 in the pool and 3
    // added, first is 5 and count is 3. An offset stays valid when the vector grows and moves its
    // storage, where a pointer would not.
    command.first = static_cast<std::uint32_t>(current.rects.size());
    command.count = static_cast<std::uint32_t>(screen.size());
    current.rects.insert(current.rects.end(), screen.begin(), screen.end());
    current.commands.push_back(command);
}

void DrawList::DrawTexture(const Texture& texture, IntRect source, IntRect screen, Color tint, Flip flip) {
    if (screen.Empty() || tint.a <= 0) {
        return;
    }
    Command command;
    command.kind = Kind::Texture;
    command.texture = &texture;
    command.textureId = texture.Id();
    // Copied now because the pointer leads only to the texture's present state; the last frame
    // must remember the version it was recorded with.
    command.textureVersion = texture.Version();
    command.source = source;
    command.screen = screen;
    command.color = tint;
    command.flip = flip;
    current.commands.push_back(command);
}

void DrawList::DrawTriangles(std::span<const Vertex> vertices) {
    if (vertices.size() < 3) {
        return;
    }
    Command command;
    command.kind = Kind::Triangles;
    command.first = static_cast<std::uint32_t>(current.vertices.size());
    command.count = static_cast<std::uint32_t>(vertices.size());
    current.vertices.insert(current.vertices.end(), vertices.begin(), vertices.end());
    current.commands.push_back(command);
}

// A null clip is recorded as a command of its own, so Replay knows where clipping ends.
void DrawList::ApplyClip(const IntRect* clip) {
    Command command;
    command.kind = clip != nullptr ? Kind::Clip : Kind::NoClip;
    if (clip != nullptr) {
        command.screen = *clip;
    }
    current.commands.push_back(command);
}

} // namespace Engine
