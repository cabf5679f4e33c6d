# make run    set up, build and start Quillary
# make test   set up, build and run every test layer
# make build  build only: build/quillary, build/quillary-automation, build/hostcmd
# make bench  the benchmarks, side by side with their references
# make format formats the C++ (clang-format) and TypeScript (Prettier) sources

SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: all setup build interface host run test bench format clean

all: build

setup:
	@scripts/setup.sh

interface: setup
	npx tsc -p tsconfig.json
	npx vite build --logLevel warn
	@if [ -f vite.gallery.config.ts ]; then npx vite build -c vite.gallery.config.ts --logLevel warn; fi

host: interface
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build build -j $(JOBS)

build: host

run: build
	./build/quillary

test: build
	@scripts/test.sh

bench: build
	@scripts/bench.sh

format: setup
	@scripts/format.sh --write

clean:
	rm -rf build dist dist-gallery
