// The store listing preview: the current set as the App Store or Google Play would show it,
// with the project's icon, followed by the store rules. Every picture is a button that opens
// its slide; the canvases inside take no gestures.

import { memo, useCallback, useRef, useState } from "react";
import { translate } from "../../foundation/i18n";
import { Icon } from "../../foundation/kit";
import { useMediaQuery } from "../../foundation/useMediaQuery";
import { useModal } from "../../foundation/useModal";
import type { StoreFormat } from "../../document/formats";
import type { ScreenshotProject } from "../../document/project";
import { IconPreview } from "../../icon/IconPreview";
import { readProjectIcon } from "../../icon/settings";
import type { SceneDocument } from "../../render/types";
import { SlideCopy } from "./SlideCopy";
import { bannerAspect } from "../editorView";
import { usePacedValue } from "./usePacedValue";
import { fallbackIcon, previewSizes, subtitleLine, type StoreRule } from "./storeRules";

export interface StorePreviewProps {
  project: ScreenshotProject;
  /** The current profile's set (never the banner). */
  setDoc: SceneDocument;
  format: StoreFormat;
  appName: string;
  projectId: string;
  version: number;
  rules: StoreRule[];
  onPick(slide: number): void;
  onBanner(): void;
  onClose(): void;
}

type PictureProps = { doc: SceneDocument; index: number; aspect: number; width: number; locale: string; version: number; label: string };

// A picture draws again only when its own slide or what every slide shares changed: a key on
// one slide re-renders one picture.
const samePicture = (a: PictureProps, b: PictureProps) =>
  a.doc.slides[a.index] === b.doc.slides[b.index] &&
  a.doc.bg === b.doc.bg &&
  a.doc.ref === b.doc.ref &&
  a.index === b.index &&
  a.aspect === b.aspect &&
  a.width === b.width &&
  a.locale === b.locale &&
  a.version === b.version &&
  a.label === b.label;

const Picture = memo(function Picture(props: {
  doc: SceneDocument;
  index: number;
  aspect: number;
  width: number;
  locale: string;
  version: number;
  label: string;
  onPress(index: number): void;
}) {
  const { doc, index } = props;
  return (
    <button type="button" aria-label={props.label} onClick={() => props.onPress(index)}>
      <SlideCopy
        doc={doc}
        slide={doc.slides[index]!}
        aspect={props.aspect}
        cssWidth={props.width}
        locale={props.locale}
        version={props.version}
      />
    </button>
  );
}, samePicture);

export function StorePreview(props: StorePreviewProps) {
  const { project, setDoc, format, appName, version, rules } = props;
  // Read once when the preview opens: an icon changed meanwhile shows at the next opening.
  const [icon] = useState(() => readProjectIcon(props.projectId));
  // Stable presses for the memoised pictures, calling the latest callbacks.
  const latest = useRef(props);
  latest.current = props;
  const pick = useCallback((index: number) => latest.current.onPick(index), []);
  const openBanner = useCallback(() => latest.current.onBanner(), []);
  const sizes = previewSizes(format);
  // The subtitle is the first slide's title: while it is typed, it follows with the pictures.
  const subtitle = usePacedValue(subtitleLine(setDoc, project.locale));
  const ios = format.platform === "ios";
  const fallback = fallbackIcon(setDoc.bg, appName);
  // Below this width the preview floats over the stage (preview.css) and acts as a modal.
  const floating = useMediaQuery("(max-width: 1180px)");
  const modal = useModal<HTMLElement>(props.onClose, { enabled: floating });

  const appIcon = (
    <div className="vq-st-ico" style={icon ? undefined : { background: `linear-gradient(145deg, ${fallback.from}, ${fallback.to})` }}>
      {icon ? <IconPreview settings={icon} px={144} /> : fallback.letters}
    </div>
  );
  const pictures = (count: number, width: number) =>
    setDoc.slides
      .slice(0, count)
      .map((_, index) => (
        <Picture
          key={index}
          doc={setDoc}
          index={index}
          aspect={sizes.aspect}
          width={width}
          locale={project.locale}
          version={version}
          label={translate("Open slide {n}", { n: index + 1 })}
          onPress={pick}
        />
      ));
  // The stores shorten a long name or subtitle, and so does the preview: the whole text shows on hover.
  const name = <strong title={appName}>{appName}</strong>;
  const searchHead = (
    <div className="vq-store-head">
      <b>{translate("In search results")}</b>
    </div>
  );

  return (
    <aside
      ref={modal}
      className="vq-store"
      aria-label={translate(ios ? "App Store preview" : "Google Play preview")}
      role={floating ? "dialog" : undefined}
      aria-modal={floating ? true : undefined}
    >
      <div className="vq-store-head">
        <b>{translate(ios ? "On the App Store" : "On Google Play")}</b>
        <button type="button" className="vq-ib" aria-label={translate("Close preview")} onClick={props.onClose}>
          <Icon name="close" />
        </button>
      </div>
      {ios ? (
        <>
          <div className="vq-st vq-st-ios">
            <div className="vq-st-app">
              {appIcon}
              <div>
                {name}
                <small title={subtitle}>{subtitle}</small>
                <span className="vq-st-get fill">{translate("Get")}</span>
              </div>
            </div>
            <div className="vq-st-stats">
              <div>
                <small>{translate("12K RATINGS")}</small>
                <b>{translate("4.9")}</b>
                <i>★★★★★</i>
              </div>
              <div>
                <small>{translate("AGE")}</small>
                <b>4+</b>
                <i>{translate("Years Old")}</i>
              </div>
              <div>
                <small>{translate("CATEGORY")}</small>
                <b>{translate("#1")}</b>
                <i>Apps</i>
              </div>
            </div>
            <div className="vq-st-row">{pictures(6, sizes.iosRow)}</div>
          </div>
          {searchHead}
          <div className="vq-st vq-st-ios">
            <div className="vq-st-app sm">
              {appIcon}
              <div>
                {name}
                <small title={subtitle}>{subtitle}</small>
                <span className="vq-st-stars">
                  ★★★★★ <em>{translate("12K")}</em>
                </span>
              </div>
              <span className="vq-st-get">{translate("Get")}</span>
            </div>
            <div className="vq-st-row fit">{pictures(sizes.iosSearch.count, sizes.iosSearch.width)}</div>
          </div>
        </>
      ) : (
        <>
          <div className="vq-st vq-st-play">
            <div className="vq-st-bar">
              <Icon name="arrowL" />
              <span />
              <Icon name="search" />
              <Icon name="more" />
            </div>
            <div className="vq-st-app">
              {appIcon}
              <div>
                {name}
                <small className="vq-st-dev">{translate("Your studio")}</small>
                <small title={subtitle}>{subtitle}</small>
              </div>
            </div>
            <div className="vq-st-stats">
              <div>
                <b>{translate("4.8 ★")}</b>
                <small>{translate("12K reviews")}</small>
              </div>
              <div>
                <b>{translate("100K+")}</b>
                <small>Downloads</small>
              </div>
              <div>
                <b>{translate("E")}</b>
                <small>{translate("Everyone")}</small>
              </div>
            </div>
            <span className="vq-st-install">{translate("Install")}</span>
            <div className="vq-st-row">
              {project.banner.slides[0] ? (
                <Picture
                  doc={project.banner}
                  index={0}
                  aspect={bannerAspect}
                  width={sizes.playBanner}
                  locale={project.locale}
                  version={version}
                  label={translate("Open the banner")}
                  onPress={openBanner}
                />
              ) : null}
              {pictures(8, sizes.playSlide)}
            </div>
            <div className="vq-st-about">
              <b>{translate("About this app")}</b>
              <Icon name="arrowR" />
              <p>{subtitle}</p>
            </div>
          </div>
          {searchHead}
          <div className="vq-st vq-st-play">
            <div className="vq-st-app sm">
              {appIcon}
              <div>
                {name}
                <small className="vq-st-dev">{translate("Your studio")}</small>
                <small>{translate("4.8 ★ · 100K+ downloads")}</small>
              </div>
            </div>
          </div>
        </>
      )}
      <p className="vq-st-note">
        {translate(icon ? "Icon from this project’s icon editor." : "Create the icon in the Icon tab to see it here.")}{" "}
        {translate("Ratings, downloads and category are illustrative.")}
      </p>
      <div className="vq-store-rules">
        <strong>{translate("Store rules")}</strong>
        {rules.map((rule) => (
          <span key={rule.text} className={rule.ok ? "ok" : "miss"}>
            <Icon name={rule.ok ? "check" : "close"} size={16} />
            {rule.text}
          </span>
        ))}
        <small>
          {translate(
            ios
              ? "The banner is separate promotional art; App Store Connect does not accept it as a screenshot."
              : "Google Play requires phone and tablet screenshots, and the 1024 × 500 banner.",
          )}
        </small>
      </div>
    </aside>
  );
}
