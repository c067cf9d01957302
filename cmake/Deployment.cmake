# Deployment: which peers the client talks to. "local" (the default) points everything at
# 127.0.0.1 with a CA and a server key generated into the build tree; "production" holds the
# maker's placeholder hosts and pins.
set(KORVANTA_DEPLOYMENT "local" CACHE STRING "Deployment: local or production")
set_property(CACHE KORVANTA_DEPLOYMENT PROPERTY STRINGS local production)
if(NOT KORVANTA_DEPLOYMENT MATCHES "^(local|production)$")
    message(FATAL_ERROR "KORVANTA_DEPLOYMENT must be local or production, not '${KORVANTA_DEPLOYMENT}'")
endif()

set(KORVANTA_PLATFORM_API_PORT "50443" CACHE STRING "Local deployment: port of the platform gRPC services")
set(KORVANTA_USER_STREAM_PORT "50444" CACHE STRING "Local deployment: port of the user-stream server")
set(KORVANTA_MEDIA_PORT "50445" CACHE STRING "Local deployment: port of the media server")
set(KORVANTA_UPDATE_PORT "50446" CACHE STRING "Local deployment: port of the update web server")
