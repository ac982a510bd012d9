// The camera's follow rule; see camera.h.
#include "game/camera.h"

#include "game/entity_store.h"

// Puts the view's middle 2 above the target: a camera 18 high gets the target's y minus 7, and its
// middle lies 9 higher.
void camera_follow(Entity* camera) {
    Entity* target = camera->camera.target;
    if (target == nullptr) return;
    const float* position = entity_position(target);
    if (position == nullptr) return;
    camera->body.x = 8.0f;
    camera->body.y = position[1] - (camera->body.height * 0.5f - 2.0f);
}
