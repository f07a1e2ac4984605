// The read-only template context every driver context is copied from.
#pragma once

#include <driver_context.h>

const DriverContext *GetTemplateContext();
