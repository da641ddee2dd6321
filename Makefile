# Quorvel: `make run` starts the application, `make test` builds and runs every test.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build run test bench clean

all: build

bootstrap:
	@./scripts/bootstrap

$(BUILD_DIR)/build.ninja: | bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: bootstrap $(BUILD_DIR)/build.ninja

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./scripts/run-app $(BUILD_DIR)/app/quorvel

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, built into
# build-sanitize/ (scripts/sanitizer/run-tests); CI runs it after `test`.
.PHONY: test-sanitize
test-sanitize: bootstrap
	@JOBS=$(JOBS) ./scripts/sanitizer/run-tests

clean:
	@rm -rf $(BUILD_DIR)
