// The engine's flat C interface (placeholder bodies until the engine lands).
#include "engine/state_engine.h"

STATE_API std::int32_t STATE_engine_load_world(const char*, const char*, const char*, std::int32_t) { return -1; }
STATE_API std::int32_t STATE_engine_is_engine_empty() { return 1; }
STATE_API std::int32_t STATE_engine_render(STATE_window, std::int32_t) { return 1; }
STATE_API std::int32_t STATE_engine_set_resolution(std::int32_t, std::int32_t, std::int32_t) { return 0; }
STATE_API std::int32_t STATE_engine_set_picture_quality(std::int32_t) { return 0; }
STATE_API void STATE_engine_set_atmospheric_effect_intensity(double) {}
STATE_API std::int32_t STATE_3D_card_check_hardware_support() { return 0; }
STATE_API std::int32_t STATE_3D_card_use(std::int32_t) { return 0; }
STATE_API std::int32_t STATE_camera_get_using_name(const char*) { return 0; }
STATE_API void STATE_camera_set_location(std::int32_t, double, double, double) {}
STATE_API void STATE_camera_point_at(std::int32_t, double, double, double) {}
STATE_API void STATE_camera_get_location(std::int32_t, double* x, double* y, double* z) { *x = *y = *z = 0; }
STATE_API void STATE_camera_rotate_y(std::int32_t, double, std::int32_t) {}
STATE_API double STATE_camera_set_zoom(std::int32_t, double) { return 0; }
STATE_API double STATE_camera_set_bank(std::int32_t, double) { return 0; }
STATE_API void STATE_camera_set_chase_type(std::int32_t, std::int32_t) {}
STATE_API void STATE_camera_set_chase_softness(std::int32_t, double) {}
STATE_API void STATE_camera_set_elasticity(std::int32_t, double) {}
STATE_API void STATE_camera_set_track(std::int32_t, std::int32_t) {}
STATE_API void STATE_camera_set_track_offset(std::int32_t, double*) {}
STATE_API void STATE_camera_set_speed(std::int32_t, double*) {}
STATE_API std::int32_t STATE_track_create(const char*, std::int32_t, double*, std::int32_t) { return 0; }
STATE_API void STATE_track_delete_all() {}
STATE_API std::int32_t STATE_object_get_object_using_name(const char*) { return 0; }
STATE_API void STATE_object_set_location(std::int32_t, double, double, double) {}
STATE_API void STATE_object_rotate_y(std::int32_t, double, std::int32_t) {}
STATE_API void STATE_object_set_physics_rotation(std::int32_t, std::int32_t, double, double, double) {}
STATE_API void STATE_object_set_scale(std::int32_t, double*) {}
STATE_API void STATE_object_enable(std::int32_t) {}
STATE_API void STATE_object_disable(std::int32_t) {}
STATE_API void STATE_object_remove_light(std::int32_t) {}
STATE_API std::int32_t STATE_light_get_using_name(const char*) { return 0; }
STATE_API void STATE_light_disable(std::int32_t, std::int32_t) {}
STATE_API void STATE_light_set_entity_to_light(std::int32_t, std::int32_t) {}
